; a page with declarations, includes and definitions
#define LIMIT 10
#define {dir} c:\media
#include "lib.pqi"
#external <mod.pqm>

function Add(%a, %b) : numeric
    return(%a + %b)
endfunction

procedure Show(@o, $s, Visit(%i):numeric)
    $t = "one" 'two' ; joined
        "three"
endprocedure

privatefunction Ratio(!x):float
    return(1.5e-3 * !x)
endfunction
