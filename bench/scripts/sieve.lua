-- Sieve of Eratosthenes over a 200,000-element array; five rounds.
local count = 0
for r = 1, 5 do
  local flags = {}
  for i = 0, 200000 do
    flags[i] = 0
  end
  local i = 2
  while i * i <= 200000 do
    if flags[i] == 0 then
      for j = i * i, 200000, i do
        flags[j] = 1
      end
    end
    i = i + 1
  end
  for k = 2, 200000 do
    if flags[k] == 0 then count = count + 1 end
  end
end
print(count)
