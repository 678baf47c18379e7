s = ("abcdéfghiJ" * 1000000)[:10000000]
e = s.encode("utf-8")
d = e.decode("utf-8")
print(len(e), len(d))
