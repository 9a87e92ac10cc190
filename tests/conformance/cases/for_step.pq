; for ... STEP: the step's sign picks the test against the limit, and the
; step text is evaluated again on every pass through the loop.
%sum = 0
for(%i = 1 TO 10 STEP 3)
%sum += %i
next()
if(%sum == 22 AND %i == 13)
<<
ok a positive step stops after passing the limit
>>
endif()
%sum = 0
%passes = 0
for(%i = 10 TO 1 STEP -1)
%sum += %i
%passes += 1
next()
if(%sum == 55 AND %passes == 10 AND %i == 0)
<<
ok step -1 counts down
>>
endif()
%passes = 0
for(%i = 10 TO 1 STEP -4)
%passes += 1
next()
if(%passes == 3 AND %i == -2)
<<
ok a negative step stops after passing the limit
>>
endif()
%passes = 0
for(%i = 1 TO 10 STEP -1)
%passes += 1
next()
if(%passes == 0)
<<
ok a negative step with a limit above the start runs no pass
>>
endif()
%step = 1
%sum = 0
for(%i = 1 TO 10 STEP %step)
%sum += %i
if(%i == 3)
%step = 3
endif()
next()
if(%sum == 21)
<<
ok the step is evaluated on every pass
>>
endif()
%passes = 0
for(!f = 1.0 TO 0.0 STEP -0.25)
%passes += 1
next()
if(%passes == 5)
<<
ok a float step
>>
endif()
