; A procedure name must begin with a letter, "_" or "{".
%a = 1
function 9lives():numeric
endfunction
