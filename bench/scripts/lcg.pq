; An integer linear congruential generator run ten million times; the
; products wrap at 32 bits.
%x = 1
%mix = 0
for(%i = 1 TO 10000000)
%x = %x * 1103515245 + 12345
%mix = %mix ^ (%x >> 16)
next()
if(%x == 1347020161 AND %mix == 23816)
<<
lcg ok
>>
endif()
