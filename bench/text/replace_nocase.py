import re
s = ("abcdefghiJ" * 1000000)[:10000000]
r = re.sub("GHIj", "x", s, flags=re.IGNORECASE)
print(len(r))
