; A 100 x 100 array filled and summed, a hundred times over.
dim(%grid[100][100])
%total = 0
for(%round = 1 TO 100)
for(%j = 1 TO 100)
for(%i = 1 TO 100)
%grid[%i][%j] = %i * %j + %round
next()
next()
for(%j = 1 TO 100)
for(%i = 1 TO 100)
%total += %grid[%i][%j]
next()
next()
next()
if(%total == -1694217296)
<<
array_sum ok
>>
endif()
