; do() ... loop(n) runs its body n times (loop(0) once); do() ... loop()
; runs until a break. Each do counts in a hidden numeric variable named "__"
; and the number of the do statement, which the script can read.
%passes = 0
do()
%passes += 1
loop(3)
if(%passes == 3)
<<
ok loop(3) runs the body three times
>>
endif()
%passes = 0
do()
%passes += 1
loop(0)
if(%passes == 1)
<<
ok loop(0) runs the body once
>>
endif()
%passes = 0
do()
%passes += 1
if(%passes == 6)
break()
endif()
loop()
if(%passes == 6)
<<
ok loop() runs until a break
>>
endif()
%count = 4
%passes = 0
do()
%passes += 1
loop(%count + 1)
if(%passes == 5)
<<
ok the count is an expression
>>
endif()
%sum = 0
do()
%sum += %__4
loop(5)
if(%sum == 10 AND %__4 == 5)
<<
ok the fifth do counts in __4 from 0
>>
endif()
%cells = 0
do()
do()
%cells += 1
loop(4)
loop(3)
if(%cells == 12)
<<
ok nested do loops
>>
endif()
