; A block comment that runs to the end of the text.
%a = 1
/* never closed