-- Nested WHILE with MOD: the primes below 30000 by trial division, three rounds.
local count = 0
local r = 0
while r < 3 do
  r = r + 1
  local n = 2
  while n < 30000 do
    local d = 2
    local prime = 1
    while d * d <= n do
      if n % d == 0 then
        prime = 0
        break
      end
      d = d + 1
    end
    if prime == 1 then count = count + 1 end
    n = n + 1
  end
end
print(count)
