; A call with one argument too many.
%a = 1
%b = add(1, 2, 3)

function add(%x, %y):numeric
return(%x + %y)
endfunction
