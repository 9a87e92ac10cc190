; An include of statements is compiled where it stands and runs there; the
; four ways to write its name include the same file, #external includes it
; too, and a file included more than once is compiled each time.
%count = 0
#include "count_once.pqi"
#include 'count_once.pqi'
#include <count_once.pqi>
#include count_once.pqi
#external "count_once.pqi"
if(%count == 5)
<<
ok every form of the name includes the file, each time
>>
endif()
