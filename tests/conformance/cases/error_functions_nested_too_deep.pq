; Functions called in expressions count as nested calls, also those of a
; sum of two calls: the 2049th one is one too deep.
%r = deeper(1)

function deeper(%n):numeric
if(%n > 5000)
return(0)
endif()
return(deeper(%n + 1) - deeper(%n + 1))
endfunction
