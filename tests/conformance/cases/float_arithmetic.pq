; Float arithmetic in single precision: a float operand makes the whole
; expression float, every result is rounded to single precision, and a
; float stored into an integer rounds to nearest with ties to even.
!f = 7 / 2.0
%i = 1 / 2
if(!f == 3.5 AND %i == 0)
<<
ok one float operand makes the expression float, integers stay integer
>>
endif()
%a = 2.5
%b = 3.5
%c = -2.5
%d = 2.75
%e = -0.5
if(%a == 2 AND %b == 4 AND %c == -2 AND %d == 3 AND %e == 0)
<<
ok float to integer rounds to nearest, ties to even
>>
endif()
%big = 3000000000.0
%small = -3000000000.0
%nan = 0.0 / 0.0
if(%big == -2147483647 - 1 AND %small == -2147483647 - 1 AND %nan == -2147483647 - 1)
<<
ok out of range and NaN convert to the smallest integer
>>
endif()
!sum = 0.1 + 0.2
!huge = 16777216.0 + 1.0 + 1.0
!whole = 16777217
if(!sum == 0.3 AND !huge == 16777216.0 AND !whole == 16777216.0)
<<
ok every result is rounded to single precision
>>
endif()
!m1 = 7.5 MOD 2
!m2 = -7.5 MOD 2
if(!m1 == 1.5 AND !m2 == -1.5)
<<
ok the float remainder takes the sign of the dividend
>>
endif()
!inf = 7.0 / 0
!ninf = -7.0 / 0
if(!inf > 1000000000000000000000000000000.0 AND !ninf < -1000000000000000000000000000000.0)
<<
ok float division by zero gives infinity without an error
>>
endif()
!nan = 0.0 / 0.0
!t1 = !nan == !nan
!t2 = !nan < 1.0
!t3 = !nan <= 1.0
!f1 = !nan != !nan
!f2 = !nan > 1.0
!f3 = !nan >= 1.0
if(!t1 == 1.0 AND !t2 == 1.0 AND !t3 == 1.0 AND !f1 == 0.0 AND !f2 == 0.0 AND !f3 == 0.0)
<<
ok with NaN, == < <= give 1.0 and != > >= give 0.0
>>
endif()
!cmp = 2.5 > 1
if(!cmp == 1.0)
<<
ok a float comparison gives 1.0
>>
endif()
!bits = 1.0 | 2.0
if(!bits == !inf)
<<
ok bitwise operators work on the float bits
>>
endif()
%n = 3
!mixed = %n / 2 + 0.25
if(!mixed == 1.75)
<<
ok integer variables are converted in a float expression
>>
endif()
!neg = -!mixed
!x = .5
if(!neg == -1.75 AND !x == 0.5)
<<
ok float negation and a literal that starts with a point
>>
endif()
!acc = 1.5
!acc += 1
!acc *= 4
!acc -= 0.5
!acc /= 2
if(!acc == 4.75)
<<
ok float compound assignments
>>
endif()
