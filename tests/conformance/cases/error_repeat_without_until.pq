; A repeat still open at the end of the script.
repeat()
%a = 1
; the script ends here