; loops.pq: the ways a script repeats itself: counted loops, loops that
; test at their end, and choices among several cases.

; A counted loop with a step.
%evens = 0
for(%i = 2 TO 20 STEP 2)
    %evens += 1
next()
if(%evens == 10)
<<
for ... STEP 2 counted ten even numbers.
>>
endif()

; A loop that runs until its condition holds, left early with break.
%n = 0
repeat()
    %n += 1
    if(%n == 7)
        break()
    endif()
until(%n >= 100)
if(%n == 7)
<<
repeat ... until stopped at seven with break.
>>
endif()

; One of several cases.
for(%day = 1 TO 3)
    switch(%day)
    case(1)
<<
Monday: rehearse.
>>
    case(2)
<<
Tuesday: record.
>>
    caseelse()
<<
Any other day: publish.
>>
    endswitch()
next()
