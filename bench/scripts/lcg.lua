-- An integer linear congruential generator run ten million times, masked to
-- 32 bits at every step as the script's words wrap.
local x, mix = 1, 0
for i = 1, 10000000 do
  x = (x * 1103515245 + 12345) & 0xFFFFFFFF
  mix = mix ~ (x >> 16)
end
local function signed(v) if v >= 0x80000000 then return v - 0x100000000 end return v end
if signed(x) == 1347020161 and signed(mix) == 23816 then print("lcg ok") end
