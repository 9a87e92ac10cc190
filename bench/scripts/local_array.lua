-- A recursive function with a local array: every call makes a new table,
-- fills ten cells, recurses twice and sums; 262,143 calls. The script's
-- array is a zeroed block of the default 32 x 32 cells, Lua's table holds
-- the ten cells it is given.
local function tree(depth)
  local cells = {}
  for i = 1, 10 do cells[i] = i + depth end
  if depth > 0 then cells[1] = cells[1] + tree(depth - 1) + tree(depth - 1) end
  local sum = 0
  for i = 1, 10 do sum = sum + cells[i] end
  return sum
end
if tree(17) == 17039115 then print("local_array ok") end
