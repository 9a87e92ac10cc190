; An included file that is nowhere to be found.
%a = 1
#include "no_such_file.pqi"
