; Once the function calls have returned, a return in the main program is
; outside any call again.
%r = twice(twice(3))
if(%r == 12)
<<
ok the calls returned
>>
endif()
return(%r)

function twice(%n):numeric
return(%n * 2)
endfunction
