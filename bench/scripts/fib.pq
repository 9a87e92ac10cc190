; Recursive fib(27): script function calls, their argument binding and the
; return through the return register.
%f = fib(27)
if(%f == 196418)
<<
fib ok
>>
endif()

function fib(%n):numeric
if(%n < 2)
return(%n)
endif()
return(fib(%n - 1) + fib(%n - 2))
endfunction
