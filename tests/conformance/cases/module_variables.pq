; A module (a "pqm" file) keeps its top-level variables to itself: the main
; script's variable of the same name is another one.
%shared_name = 1
#include "private_counter.pqm"
if(%shared_name == 1)
<<
ok the module has a variable of its own
>>
endif()
