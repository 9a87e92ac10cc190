; privatefunction, privateprocedure and a top-level private variable belong
; to the file that declares them: two included files may use the same names.
%a1 = bump_a()
%a2 = bump_a()
%b1 = bump_b()
if(%a1 == 1 AND %a2 == 2 AND %b1 == 1)
<<
ok each file counts in its own private variable
>>
endif()
if(from_a() == 10 AND from_b() == 20)
<<
ok each file calls its own private function
>>
endif()
#include "private_a.pqi"
#include "private_b.pqi"
