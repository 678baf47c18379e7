# Sieve of Eratosthenes over a 200,000-element array; five rounds.
count = 0
for r in range(1, 6):
    flags = [None] * 200001
    for i in range(0, 200001):
        flags[i] = 0
    i = 2
    while i * i <= 200000:
        if flags[i] == 0:
            for j in range(i * i, 200001, i):
                flags[j] = 1
        i = i + 1
    for i in range(2, 200001):
        if flags[i] == 0: count = count + 1
print(count)
