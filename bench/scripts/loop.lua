-- FOR loop with arithmetic on a local: 1,000,000 passes, five rounds.
local function loop(n)
  local t = 0
  for i = 1, n do
    t = t + i * 2 - 1
  end
  return t
end

local total = 0
for r = 1, 5 do
  total = total + loop(1000000)
end
print(total)
