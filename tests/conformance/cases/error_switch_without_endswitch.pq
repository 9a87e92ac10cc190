; A switch still open at a procedure header.
switch(1)
case(1)
%a = 1
function later():numeric
endfunction
