; A do still open at the end of the script.
do()
%a = 1
; the script ends here