; The included file's procedures are declared when the include is met; the
; definition below then turns the name in its header into one that was never
; declared. The report names the included file and its line.
#include "declares_helper.pqi"
#define helper_name other_name
