-- A text built by s = s .. "ab" 20000 times, then a walk over its characters; ten rounds.
local count = 0
for r = 1, 10 do
  local s = ""
  for i = 1, 20000 do
    s = s .. "ab"
  end
  for c in s:gmatch(".") do
    if c == "a" then count = count + 1 end
  end
end
print(count)
