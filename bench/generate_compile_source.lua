-- Writes the compile benchmark's two sources: a script of the language and
-- an equivalent Lua file of the same number of lines (20,000 unless given):
-- functions of 100 lines (assignments, float arithmetic, conditions, loops,
-- a switch, string concatenation, an instruction call) and a main flow of
-- at least 300 lines that calls them. With a comment count, each function
-- comes after a blank line and that many less one comment lines, as a
-- documented script has them.
--   lua5.4 generate_compile_source.lua <out.pq> <out.lua> [lines [comments]]
local pqPath, luaPath = arg[1], arg[2]
assert(pqPath and luaPath, "usage: generate_compile_source.lua <out.pq> <out.lua> [lines]")

local kTotalLines = math.tointeger(tonumber(arg[3] or "20000"))
assert(kTotalLines and kTotalLines >= 400, "the line count must be a whole number of at least 400")
local kComments = math.tointeger(tonumber(arg[4] or "0"))
assert(kComments and kComments >= 0, "the comment count must be a whole number")
local kFunctionLines = 100 + kComments
local kFunctions = (kTotalLines - 300) // kFunctionLines

local pq, lua = {}, {}
local function P(line) pq[#pq + 1] = line end
local function L(line) lua[#lua + 1] = line end

-- One function: 4 lines of frame, 6 groups of 14 lines, 12 lines of plain
-- assignments.
local function define(p)
  if kComments > 0 then
    P("")
    L("")
    for c = 2, kComments do
      P(string.format("; work%d, note %d: what the function takes, gives and why", p, c))
      L(string.format("-- work%d, note %d: what the function takes, gives and why", p, c))
    end
  end
  P(string.format("function work%d(%%n, $name):numeric", p))
  L(string.format("work[%d] = function(n, name)", p))
  P("local(%acc, %k, !f, $s)")
  L("local acc, k, f, s = 0, 0, 0.0, ''")
  for g = 1, 6 do
    P(string.format("%%acc = %%acc + %%n * %d - (%%k >> 2) & 0xFF", g))
    L(string.format("acc = acc + n * %d - (k >> 2) & 0xFF", g))
    P(string.format("!f = !f * 0.5 + %d.25 / (1.0 + !f)", g))
    L(string.format("f = f * 0.5 + %d.25 / (1.0 + f)", g))
    P(string.format("if(%%acc > %d AND %%n != %d)", g * 100, g))
    L(string.format("if acc > %d and n ~= %d then", g * 100, g))
    P(string.format("$s = $name + \"-%d\" + $s", g))
    L(string.format("s = name .. '-%d' .. s", g))
    P("else()")
    L("else")
    P(string.format("%%acc -= %d", g))
    L(string.format("acc = acc - %d", g))
    P("endif()")
    L("end")
    P(string.format("for(%%k = 1 TO %d)", g + 2))
    L(string.format("for k = 1, %d do", g + 2))
    P(string.format("%%acc = %%acc ^ (%%k * %d)", g * 7))
    L(string.format("acc = acc ~ (k * %d)", g * 7))
    P("next()")
    L("end")
    P("switch(%acc MOD 3)")
    L("local sel = acc % 3")
    P(string.format("case(%d)", g % 3))
    L(string.format("if sel == %d then", g % 3))
    P("%acc += 1")
    L("acc = acc + 1")
    P("endswitch()")
    L("end")
  end
  for line = 1, 12 do
    P(string.format("%%k = %%acc * %d + %%n", line))
    L(string.format("k = acc * %d + n", line))
  end
  P("return(%acc + number.abs.get(!f))")
  L("return acc + math.abs(f)")
  P("endfunction")
  L("end")
end

-- The script's main flow comes first and ends at the first declaration.
for p = 1, kFunctions do P(string.format("%%r = work%d(%d, \"w%d\")", p, p, p)) end
P("<<")
P("compiled")
P(">>")
local mainLines = kTotalLines - kFunctions * kFunctionLines
while #pq < mainLines do P(string.format("%%pad = %d", #pq)) end
for p = 1, kFunctions do define(p) end

-- Lua defines the functions first, then calls them.
local luaBody = lua
lua = {"local work = {}"}
for _, line in ipairs(luaBody) do lua[#lua + 1] = line end
L("local r, pad")
for p = 1, kFunctions do L(string.format("r = work[%d](%d, 'w%d')", p, p, p)) end
L("print('compiled')")
while #lua < kTotalLines do L(string.format("pad = %d", #lua)) end

local function write(path, lines, newline)
  local file = assert(io.open(path, "wb"))
  file:write(table.concat(lines, newline), newline)
  assert(file:close())
end
write(pqPath, pq, "\r\n")
write(luaPath, lua, "\n")
