; A recursive function with a local array: every call binds fresh storage
; for the array (the default 32 x 32 cells) and its other locals, fills ten
; cells, recurses twice and sums what it holds; 262,143 calls.
%r = tree(17)
if(%r == 17039115)
<<
local_array ok
>>
endif()

function tree(%depth):numeric
local(%cells, %i, %sum)
for(%i = 1 TO 10)
%cells[%i] = %i + %depth
next()
if(%depth > 0)
%cells[1] = %cells[1] + tree(%depth - 1) + tree(%depth - 1)
endif()
%sum = 0
for(%i = 1 TO 10)
%sum += %cells[%i]
next()
return(%sum)
endfunction
