; A function returning an object inside a numeric expression.
%a = 1
%b = thing() + 1

function thing():objectid
return(5)
endfunction
