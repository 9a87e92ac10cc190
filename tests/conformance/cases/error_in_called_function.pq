; An error inside a function called in an expression, deep in a recursion,
; names the line of the callee that failed.
%r = divide_down(3)
<<
not reached
>>

function divide_down(%n):numeric
if(%n == 0)
return(10 / %n)
endif()
return(divide_down(%n - 1) + 1)
endfunction
