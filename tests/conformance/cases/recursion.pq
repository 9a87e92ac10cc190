; Recursion: every call has fresh parameters and locals and finds its
; caller's values again after each return.
%r = fib(25)
if(%r == 75025)
<<
ok fib(25) is 75025
>>
endif()
$s = spell(4)
if($s == "4321")
<<
ok a recursive string function keeps the string of each call
>>
endif()
%deep = depth_of_locals(5)
if(%deep == 15)
<<
ok a local array starts zeroed in every call and is restored after it
>>
endif()
%levels = 0
nest(2048)
if(%levels == 2048)
<<
ok 2048 nested calls
>>
endif()

function fib(%n):numeric
if(%n < 2)
return(%n)
endif()
return(fib(%n - 1) + fib(%n - 2))
endfunction

function spell(%n):string
local($mine)
$mine = "x"
if(%n == 0)
return("")
endif()
$mine = spell_digit(%n)
return($mine + spell(%n - 1))
endfunction

function spell_digit(%d):string
switch(%d)
case(1)
return("1")
case(2)
return("2")
case(3)
return("3")
endswitch()
return("4")
endfunction

function depth_of_locals(%n):numeric
local(%cells)
if(%cells[1] != 0)
return(-1000)
endif()
%cells[1] = %n
if(%n > 0)
%below = depth_of_locals(%n - 1)
endif()
if(%n == 0)
return(0)
endif()
return(%cells[1] + %below)
endfunction

procedure nest(%n)
%levels += 1
if(%n > 1)
nest(%n - 1)
endif()
endprocedure
