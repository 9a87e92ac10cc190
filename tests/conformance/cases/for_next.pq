; for(variable = start TO limit) ... next(): the body runs for start to limit
; inclusive, not at all when start is beyond the limit, and the variable is
; left one past the limit.
%sum = 0
%passes = 0
for(%i = 1 TO 10)
%sum += %i
%passes += 1
next()
if(%sum == 55 AND %passes == 10)
<<
ok for runs from start to limit
>>
endif()
if(%i == 11)
<<
ok the variable ends one past the limit
>>
endif()
%passes = 0
for(%i = 5 TO 1)
%passes += 1
next()
if(%passes == 0)
<<
ok a start beyond the limit runs no pass
>>
endif()
%limit = 3
%passes = 0
for(%i = %limit - 3 TO %limit * 2)
%passes += 1
next()
if(%passes == 7)
<<
ok start and limit are expressions
>>
endif()
%passes = 0
for(%i = 1 TO 100)
if(%i == 4)
break()
endif()
%passes += 1
next()
if(%passes == 3 AND %i == 4)
<<
ok break leaves the for
>>
endif()
%passes = 0
for(!f = 0.5 TO 2)
%passes += 1
next()
if(%passes == 2 AND !f == 2.5)
<<
ok a float variable counts in steps of 1
>>
endif()
%cells = 0
for(%row = 1 TO 3)
for(%col = 1 TO 4)
%cells += 1
next()
next()
if(%cells == 12)
<<
ok nested for loops
>>
endif()
