; Integer arithmetic on 32-bit words: wrapping, division toward zero, the
; remainder's sign, shifts taken modulo 32, precedence and grouping, the
; logical operators' values, and number literals.
%min = -2147483647 - 1
%max = 2147483647
if(%max + 1 == %min AND %min - 1 == %max)
<<
ok addition and subtraction wrap
>>
endif()
if(65536 * 65536 == 0 AND 65537 * 65537 == 131073)
<<
ok multiplication keeps the low 32 bits
>>
endif()
if(-%min == %min)
<<
ok negating the smallest value gives itself
>>
endif()
if(%min / -1 == %min AND %min MOD -1 == 0)
<<
ok the smallest value divided by -1 gives itself, its remainder 0
>>
endif()
if(7 / 2 == 3 AND -7 / 2 == -3 AND 7 / -2 == -3)
<<
ok division truncates toward zero
>>
endif()
if(7 MOD 2 == 1 AND -7 MOD 2 == -1 AND 7 MOD -2 == 1)
<<
ok the remainder takes the sign of the dividend
>>
endif()
%n = 32
if(1 << 33 == 2 AND 5 << %n == 5 AND 1 << -1 == %min AND 1 << 31 == %min)
<<
ok shift counts are taken modulo 32
>>
endif()
if(-8 >> 1 == 2147483644 AND -8 >>> 1 == -4 AND %min >>> 31 == -1 AND %min >> 31 == 1)
<<
ok >> brings in zeros, >>> copies of the sign bit
>>
endif()
if((12 & 10) == 8 AND (12 | 3) == 15 AND (12 ^ 10) == 6)
<<
ok bitwise and, or and xor
>>
endif()
if(1 + 2 & 3 == 3 AND 6 & 3 + 1 == 3 AND 2 + 3 * 4 == 14 AND 10 - 4 - 3 == 3)
<<
ok + - & and the shifts share one level and group to the left
>>
endif()
if(1 < 2 < 3 == 1 AND (3 > 2 > 1) == 0)
<<
ok comparisons group to the left
>>
endif()
%and1 = 2 AND 3
%and2 = 3 AND 0
%or1 = 4 OR 1
%or2 = 0 OR 5
if(%and1 == 2 AND %and2 == 0 AND %or1 == 5 AND %or2 == 5)
<<
ok logical and gives its left side or 0, logical or the bitwise or
>>
endif()
if(1 - -2 == 3 AND -(2 + 3) == -5)
<<
ok negation after an operator and before a parenthesis
>>
endif()
if(0x7FFFFFFF == 2147483647 AND 0xFFFFFFFF == -1 AND 0x10 == 16 AND 0xff == 255)
<<
ok hexadecimal literals
>>
endif()
%v = 10
%v += 5
%v -= 3
%v *= 4
%v /= 6
%v &= 7
%v |= 16
%v ^= 1
if(%v == 17)
<<
ok compound assignments
>>
endif()
%v = 6
%v *= 1 + 1
if(%v == 12)
<<
ok a compound value is one parenthesised term
>>
endif()
