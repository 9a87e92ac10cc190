; repeat() ... until(condition) runs its body until the condition holds;
; break() leaves the innermost loop, also from inside an if.
%n = 0
repeat()
%n += 1
until(%n >= 5)
if(%n == 5)
<<
ok until ends the loop once its condition holds
>>
endif()
%n = 0
repeat()
%n += 1
until(1)
if(%n == 1)
<<
ok the body runs at least once
>>
endif()
%n = 0
repeat()
%n += 1
if(%n == 3)
break()
endif()
until(0)
if(%n == 3)
<<
ok break inside an if leaves the repeat
>>
endif()
%outer = 0
%inner = 0
repeat()
%outer += 1
repeat()
%inner += 1
break()
until(0)
until(%outer == 4)
if(%outer == 4 AND %inner == 4)
<<
ok break leaves only the innermost loop
>>
endif()
