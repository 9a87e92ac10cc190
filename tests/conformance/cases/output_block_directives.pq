; What an output block holds is text: a directive or a comment sign written
; there is printed, never carried out.
<<
#define HIDDEN 1
#include nowhere.pqi
/* not a comment
>>
#define SHOWN 2
if(SHOWN == 2)
<<
the script goes on after the block
>>
endif()
