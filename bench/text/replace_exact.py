s = ("abcdefghiJ" * 1000000)[:10000000]
r = s.replace("ghiJ", "x")
print(len(r))
