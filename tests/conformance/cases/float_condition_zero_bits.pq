; A condition is false only when its 32-bit value is all zero bits, so a
; float -0.0 is true and a float 0.0 false.
!z = -0.0
if(!z)
<<
ok a float -0.0 is true
>>
endif()
!z = 0.0
if(!z)
<<
FAIL a float 0.0 is false
>>
endif()
!half = 0.5
if(!half)
<<
ok a float 0.5 is true
>>
endif()
