; A string literal still open at the end of the text.
%a = 1
$b = "never closed