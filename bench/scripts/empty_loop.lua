-- An empty repeat/until loop of ten million turns.
local i = 0
repeat
  i = i + 1
until i >= 10000000
if i == 10000000 then print("empty_loop ok") end
