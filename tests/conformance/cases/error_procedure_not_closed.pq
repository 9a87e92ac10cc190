; A function still open at the end of the script.
%a = 1

function open_ended():numeric
return(1)
; the script ends here