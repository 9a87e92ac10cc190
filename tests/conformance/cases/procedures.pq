; Functions and procedures: parameters of every kind, results of every type,
; variables that are global unless declared local or private, and a body
; that runs to its end returning 0.
%a = 100
%sum = add(1, 2)
if(%sum == 3 AND %a == 100)
<<
ok a numeric function, and its parameter hides the global of its name
>>
endif()
!h = half(5)
%hi = half(5)
if(!h == 2.5 AND %hi == 2)
<<
ok a float function, its result rounded for an integer target
>>
endif()
$g = greet("bob") + "!"
if($g == "hi bob!")
<<
ok a string function inside a concatenation
>>
endif()
if(greet("ann") == "HI ANN")
<<
ok a string function inside a condition
>>
endif()
$twice = greet(greet("al"))
!f = add(1, 2) / 2
if(!f == 1.5)
if($twice == "hi hi al")
<<
ok a string result as an argument, and an integer result in a float expression
>>
endif()
endif()
@o = 41
@same = same_object(@o)
if(@same == 41)
<<
ok an object function
>>
endif()
set_global(9)
if(%made_inside == 9)
<<
ok a variable first used in a procedure is global
>>
endif()
%t = 5
use_local()
if(%t == 5)
<<
ok local variables belong to the call
>>
endif()
%n = 0
%c = counter()
%c = counter()
%c = counter()
if(%c == 3 AND %n == 0)
<<
ok private variables keep their value between calls
>>
endif()
if(no_return() == 0)
<<
ok a function that runs to its end returns 0
>>
endif()
if(early(1) == 10 AND early(0) == 20)
<<
ok return leaves the function at once
>>
endif()
if(rounded() == 2)
<<
ok a result is converted to the result type of the function
>>
endif()
if(1 + add(2, 3) * 3 == 16)
<<
ok a call keeps the pending operands of its expression
>>
endif()
%r = last_of_31(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31)
if(%r == 31)
<<
ok 31 parameters
>>
endif()
$mine = "caller"
change_text($mine)
if($mine == "caller")
<<
ok a string parameter is a copy
>>
endif()
only_statement()
<<
ok a procedure called as a statement
>>

function add(%a, %b):numeric
return(%a + %b)
endfunction

function half(!x):float
return(!x / 2)
endfunction

function greet($name):string
return("hi " + $name)
endfunction

function same_object(@value):objectid
return(@value)
endfunction

procedure set_global(%v)
%made_inside = %v
endprocedure

procedure use_local()
local(%t)
%t = 77
endprocedure

function counter():NUMERIC
private(%n)
%n += 1
return(%n)
endfunction

function no_return():numeric
%ignored = 1
endfunction

function early(%first):numeric
if(%first)
return(10)
endif()
return(20)
endfunction

function last_of_31(%p1, %p2, %p3, %p4, %p5, %p6, %p7, %p8, %p9, %p10, %p11, %p12, %p13, %p14, %p15, %p16, %p17, %p18, %p19, %p20, %p21, %p22, %p23, %p24, %p25, %p26, %p27, %p28, %p29, %p30, %p31):numericvalue
return(%p31)
endfunction

function rounded():numeric
return(2.5)
endfunction

procedure change_text($t)
$t = "callee"
endprocedure

procedure only_statement()
endprocedure
