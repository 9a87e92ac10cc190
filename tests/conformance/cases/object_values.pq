; Object values are ids: assigned, copied and compared with == and !=,
; with integer constants, negative ones too, as values.
@o = 12
@p = @o
@n = -3
if(@p == 12 AND @n != @o AND @n == -3)
<<
ok object assignment and comparison
>>
endif()
if(@missing == 0)
<<
ok a new object variable holds 0
>>
endif()
