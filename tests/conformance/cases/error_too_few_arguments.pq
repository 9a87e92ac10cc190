; A call with one argument too few.
%a = 1
%b = add(1)

function add(%x, %y):numeric
return(%x + %y)
endfunction
