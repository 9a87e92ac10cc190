; Two functions of one name, whatever the case of its letters.
%a = 1

function twice():numeric
return(1)
endfunction

function TWICE():numeric
return(2)
endfunction
