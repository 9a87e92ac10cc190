; A result type that is none of objectid, numeric, float and string.
%a = 1
function f():integer
return(1)
endfunction
