-- 50,000 hash-table inserts and look-ups with text keys; five rounds.
local total = 0
for r = 1, 5 do
  local tbl = {}
  for i = 1, 50000 do
    tbl["key" .. i] = i
  end
  for i = 1, 50000 do
    total = total + tbl["key" .. i]
  end
end
print(total)
