# FOR loop with arithmetic on a local: 1,000,000 passes, five rounds.
def loop(n):
    t = 0
    for i in range(1, n + 1):
        t = t + i * 2 - 1
    return t

total = 0
for r in range(1, 6):
    total = total + loop(1000000)
print(total)
