s = ("abcdefghiJ" * 100000)[:1000000]
n = 0
for i in range(1, 1000001):
    if s[i - 1:i] == "J":
        n += 1
print(n)
