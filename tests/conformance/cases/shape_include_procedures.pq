; An #include whose file declares procedures ends the main code where it
; stands, as a procedure header written there would; its procedures can be
; called from the lines above it.
%got = library_value()
if(%got == 21)
<<
ok a procedure of the included file
>>
endif()
#include "library_procedures.pqi"
<<
FAIL a statement after an include of procedures ran
>>
