; A for still open at the end of the script.
for(%i = 1 TO 3)
%a = %i
; the script ends here