function Open(%a
#include self.pqi
#define 1bad x
$s = "never closed
/* and this neither
