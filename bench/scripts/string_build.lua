-- A 10,000-character string built from ten-character pieces, a hundred
-- times over, by concatenation (a new string every step, as in the script).
local text
for round = 1, 100 do
  text = ""
  for i = 1, 1000 do
    text = text .. "0123456789"
  end
end
if #text == 10000 and text:byte(10000) == 57 and text:byte(9991) == 48 then print("string_build ok") end
