; A ten-way switch in a loop of a million turns. The selector is evaluated
; again for every case it is compared with.
%hits = 0
for(%i = 1 TO 1000000)
switch(%i MOD 10)
case(0)
%hits += 1
case(1)
%hits += 2
case(2)
%hits += 3
case(3)
%hits += 4
case(4)
%hits += 5
case(5)
%hits += 6
case(6)
%hits += 7
case(7)
%hits += 8
case(8)
%hits += 9
case(9)
%hits += 10
endswitch()
next()
if(%hits == 5500000)
<<
switch_loop ok
>>
endif()
