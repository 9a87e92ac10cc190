-- A ten-way choice in a loop of a million turns. The selector is computed
-- again for every comparison, as the script's switch evaluates it again for
-- every case.
local hits = 0
for i = 1, 1000000 do
  if i % 10 == 0 then hits = hits + 1
  elseif i % 10 == 1 then hits = hits + 2
  elseif i % 10 == 2 then hits = hits + 3
  elseif i % 10 == 3 then hits = hits + 4
  elseif i % 10 == 4 then hits = hits + 5
  elseif i % 10 == 5 then hits = hits + 6
  elseif i % 10 == 6 then hits = hits + 7
  elseif i % 10 == 7 then hits = hits + 8
  elseif i % 10 == 8 then hits = hits + 9
  elseif i % 10 == 9 then hits = hits + 10
  end
end
if hits == 5500000 then print("switch_loop ok") end
