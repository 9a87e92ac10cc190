-- A 100 x 100 array filled and summed, a hundred times over: one flat
-- table indexed as the script's two-index array lays out its cells. The sum
-- is masked to 32 bits once at the end, which gives the script's wrapped
-- result (addition modulo 2^32 does not depend on when it wraps).
local grid = {}
local total = 0
for round = 1, 100 do
  for j = 1, 100 do
    for i = 1, 100 do
      grid[(j - 1) * 100 + i] = i * j + round
    end
  end
  for j = 1, 100 do
    for i = 1, 100 do
      total = total + grid[(j - 1) * 100 + i]
    end
  end
end
total = total & 0xFFFFFFFF
if total >= 0x80000000 then total = total - 0x100000000 end
if total == -1694217296 then print("array_sum ok") end
