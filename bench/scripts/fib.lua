-- Recursive fib(27).
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
if fib(27) == 196418 then print("fib ok") end
