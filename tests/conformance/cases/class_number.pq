; The number class: random numbers, conversions, trigonometry in degrees,
; rounding and colours. Float results are compared within 0.001.
if(number.random.get(5, 5) == 5 AND number.random.get(9, 3) == 3)
<<
ok random.get of an empty or reversed range
>>
endif()
%low = 100
%high = -100
dim(%seen[6])
for(%i = 1 TO 600)
%r = number.random.get(1, 6)
if(%r < %low)
%low = %r
endif()
if(%r > %high)
%high = %r
endif()
if(%r >= 1 AND %r <= 6)
%seen[%r] = 1
endif()
next()
if(%low == 1 AND %high == 6 AND %seen[1] + %seen[2] + %seen[3] + %seen[4] + %seen[5] + %seen[6] == 6)
<<
ok random.get(1, 6) gives every value from 1 to 6 and no other
>>
endif()
if(number.convert("2.5") == 2.5 AND number.convert("0x10") == 16.0 AND number.convert("-3") == -3.0)
<<
ok convert reads float and hexadecimal texts
>>
endif()
if(number.abs.get(number.cos.get(60) - 0.5) < 0.001 AND number.abs.get(number.sin.get(30) - 0.5) < 0.001 AND number.abs.get(number.tan.get(45) - 1) < 0.001)
<<
ok cos, sin and tan take degrees
>>
endif()
if(number.abs.get(number.acos.get(0.5) - 60) < 0.001 AND number.abs.get(number.asin.get(0.5) - 30) < 0.001 AND number.abs.get(number.atan.get(1) - 45) < 0.001)
<<
ok acos, asin and atan give degrees
>>
endif()
if(number.abs.get(number.atan2.get(1, 1) - 45) < 0.001 AND number.abs.get(number.atan2.get(0, 1) - 90) < 0.001)
<<
ok atan2 takes the horizontal component first
>>
endif()
if(number.sqrt.get(16) == 4.0 AND number.abs.get(-2.5) == 2.5 AND number.exp.get(0) == 1.0 AND number.abs.get(number.exp.get(1) - 2.71828) < 0.001)
<<
ok sqrt, abs and exp
>>
endif()
if(number.ceil.get(1.2) == 2 AND number.ceil.get(-1.2) == -2 AND number.ceil.get(-1.5) == -2)
<<
ok ceil rounds away from zero
>>
endif()
if(number.floor.get(1.8) == 1 AND number.floor.get(-1.8) == -1 AND number.floor.get(-1.5) == -1)
<<
ok floor rounds toward zero
>>
endif()
if(number.pow.get(-2, 3) == -8.0 AND number.pow.get(-2, 2) == 4.0 AND number.pow.get(-8, 0.5) > 0 AND number.pow.get(5, 0) == 1.0 AND number.abs.get(number.pow.get(2, 10) - 1024) < 0.01)
<<
ok pow with negative bases and a zero exponent
>>
endif()
if(number.digit.convert("A") == 65 AND number.digit.convert("\0xE9") == -23 AND number.digit.convert("") == 0)
<<
ok digit.convert gives the first byte, signed
>>
endif()
if(number.color.convert(300, -5, 16) == 1048831 AND number.color.convert(1, 2, 3) == 197121)
<<
ok color.convert clamps and packs red, green and blue
>>
endif()
!f = 2.5
%n = number.ceil.get(!f)
if(%n == 3)
<<
ok a float variable for a float parameter
>>
endif()
!four = 4.0
if(number.random.get(!four, !four) == 4 AND number.color.convert(1.0, 0, 0) == 1)
<<
ok float values for numeric parameters
>>
endif()
