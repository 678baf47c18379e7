s = ("abcdefghiJ" * 1000000)[:10000000]
u = s.upper()
at = -1
for _ in range(900000):
    at = u.find("J", at + 1)
back = len(u)
for _ in range(900000):
    back = u.rfind("J", 0, back)
print(at + 1, back + 1)
