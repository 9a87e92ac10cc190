-- A float loop of a million turns through the sine of degrees. Lua computes
-- in double precision where the script rounds every step to single
-- precision; the work per turn is the same.
local sin, rad = math.sin, math.pi / 180
local angle, sum = 0.0, 0.0
for i = 1, 1000000 do
  sum = sum + sin(angle * rad) * 0.5
  angle = angle + 0.25
end
if angle == 250000.0 and math.abs(sum - 222.1865) < 0.05 then print("float_sin ok") end
