; A float loop of a million turns through the number class's sine (degrees);
; the sum stays small because the angle runs over whole periods.
!angle = 0.0
!sum = 0.0
for(%i = 1 TO 1000000)
!sum = !sum + number.sin.get(!angle) * 0.5
!angle = !angle + 0.25
next()
if(!angle == 250000.0 AND number.abs.get(!sum - 222.1865) < 0.05)
<<
float_sin ok
>>
endif()
