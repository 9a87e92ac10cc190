; A function declared inside another.
%a = 1

function outer():numeric
function inner():numeric
endfunction
endfunction
