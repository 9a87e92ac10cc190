; texts.pq: working with texts: joining, comparing without regard to case,
; and lists of texts.

$first = "Orb"
$whole = $first + "elin"
if($whole == "ORBELIN")
<<
Texts compare without regard to the case of their letters.
>>
endif()

dim($cast[3])
$cast[1] = "narrator"
$cast[2] = "guide"
$cast[3] = "host"
%found = 0
for(%i = 1 TO 3)
    if($cast[%i] == "guide")
        %found = %i
    endif()
next()
if(%found == 2)
<<
The guide is second in the cast list.
>>
endif()

if(Greeting("cast") == "Hello, cast!")
<<
The included library greets the cast.
>>
endif()

; The library's functions come after the script's own lines.
#include "greetings.pqi"
