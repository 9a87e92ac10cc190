; hello.pq: the sample the run command plays. It greets, counts, and
; computes a little to show the language at work.

<<
Hello from Orbelin.
>>

; Twelve factorial, recursively.
%f = Factorial(12)
if(%f == 479001600)
<<
12! computed recursively: 479001600
>>
endif()

; The first ten squares, summed in a loop.
for(%i = 1 TO 10)
    %sum += %i * %i
next()
if(%sum == 385)
<<
The first ten squares add up to 385.
>>
endif()

$name = "Orb" + "elin"
if($name == "ORBELIN")
<<
Texts compare without regard to case.
>>
endif()

function Factorial(%n):numeric
    if(%n <= 1)
        return(1)
    endif()
    return(%n * Factorial(%n - 1))
endfunction
