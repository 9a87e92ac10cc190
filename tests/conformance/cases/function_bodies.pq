; Function bodies: a return alone, a return after a test, after a store, after
; a procedure call; numbers, floats and converted arguments passed down a
; recursion; every caller finding its own values after each return.
!h = scaled(3)
%hi = scaled(3)
if(!h == 4.5 AND %hi == 4)
<<
ok a body that is one return, its integer argument taken as a float
>>
endif()
!f = float_steps(0.25, 6)
if(!f == 3.25)
<<
ok float arguments and results passed down and up a recursion
>>
endif()
%d = down_and_up(0) + down_and_up(1) + down_and_up(2) + down_and_up(10)
if(%d == 55)
<<
ok a return of a variable, of a variable plus or minus a constant
>>
endif()
%k = kept_after_calls(6, 100)
if(%k == 322)
<<
ok each caller finds its parameters and locals after the inner calls
>>
endif()
%calls = 0
%s = stored_first(5)
if(%s == 15 AND %calls == 6)
<<
ok a body that stores before it tests, and one that calls a procedure
>>
endif()
%p = pair_steps(6, 1)
if(%p == -56)
<<
ok a return of the difference of two calls, their arguments calling functions
>>
endif()

function scaled(!x):float
return(!x * 1.5)
endfunction

function float_steps(!x, %n):float
if(%n < 1)
return(!x)
endif()
return(float_steps(!x + 0.5, %n - 1))
endfunction

function down_and_up(%n):numeric
if(%n == 0)
return(%n)
endif()
if(%n == 1)
return(%n + 4)
endif()
if(%n == 2)
return(%n - 3)
endif()
return(down_and_up(%n - 1) + %n)
endfunction

function kept_after_calls(%n, %base):numeric
local(%mine)
%mine = %n * 10
if(%n == 0)
return(%base)
endif()
%below = kept_after_calls(%n - 1, %base + 1)
return(%below + %mine + %n - %base + 100)
endfunction

function stored_first(%n):numeric
local(%here)
%here = %n
count_call()
if(%n == 0)
return(%here)
endif()
return(stored_first(%n - 1) + %here)
endfunction

procedure count_call()
%calls += 1
endprocedure

function pair_steps(%n, %k):numeric
if(%n < 1)
return(%k)
endif()
return(pair_steps(%n - 1, %k + 1) - other_sum(%n, twice_of(%k)))
endfunction

function other_sum(%a, %b):numeric
return(%a + %b)
endfunction

function twice_of(%x):numeric
return(%x * 2)
endfunction
