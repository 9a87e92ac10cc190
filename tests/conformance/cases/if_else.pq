; if, else and endif: only the branch the condition picks runs, blocks nest,
; and any non-zero value is true.
%a = 0
if(%a > 1)
<<
FAIL then branch with a false condition
>>
else()
<<
ok else branch
>>
endif()
%a = 2
if(%a > 1)
<<
ok then branch
>>
else()
<<
FAIL else branch with a true condition
>>
endif()
if(%a == 2)
if(%a == 3)
<<
FAIL inner then branch
>>
else()
if(%a != 3)
<<
ok nested else branch
>>
endif()
endif()
endif()
if(0)
<<
FAIL if(0)
>>
endif()
if(-1)
<<
ok any non-zero value is true
>>
endif()
$s = ""
if($s)
<<
ok a string without a comparison is true, even an empty one
>>
endif()
@o = 0
if(@o == 0)
<<
ok an object condition
>>
endif()
if ( %a == 2 )
<<
ok blanks around the parentheses
>>
endif ( )
<<
ok the last statement ends the script
>>
