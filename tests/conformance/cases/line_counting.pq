; Every kind of line end counts one line, and so do the lines inside a
; joined literal and a block comment: the error names line 12.
%zero = 0<<
ok before the error
>>
$joined = "a"          "b"
/* a block comment
   over two lines */%one = 1
%x = %one / %zero
%x = 2
