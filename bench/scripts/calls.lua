-- Recursive fib(24) and 100,000 calls of a three-argument function; five rounds.
local function fib(n)
  if n < 2 then
    return n
  else
    return fib(n - 1) + fib(n - 2)
  end
end

local function mix(a, b, c)
  return a + b * c
end

local total = 0
for r = 1, 5 do
  total = total + fib(24)
  for i = 1, 100000 do
    total = total + mix(i, 2, 3)
  end
end
print(total)
