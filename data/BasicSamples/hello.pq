; hello.pq: a first script. It prints a greeting, uses a function of an
; included library and computes a little.

<<
Welcome to Orbelin Script.
>>

$message = Greeting("world")
if($message == "Hello, world!")
<<
The library says hello to the world.
>>
endif()

; Twelve factorial, recursively.
if(Factorial(12) == 479001600)
<<
12! = 479001600
>>
endif()

if(Squares(10) == 385)
<<
The first ten squares add up to 385.
>>
endif()

function Factorial(%n):numeric
    if(%n <= 1)
        return(1)
    endif()
    return(%n * Factorial(%n - 1))
endfunction

; The library's functions come after the script's own lines.
#include "greetings.pqi"
