; A run-time error in a procedure of an included file is reported with that
; file's name and line.
%zero = 0
%r = divide(1)
#include "divides.pqi"
