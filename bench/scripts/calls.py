# Recursive fib(24) and 100,000 calls of a three-argument function; five rounds.
def fib(n):
    if n < 2:
        return n
    else:
        return fib(n - 1) + fib(n - 2)

def mix(a, b, c):
    return a + b * c

total = 0
for r in range(1, 6):
    total = total + fib(24)
    for i in range(1, 100001):
        total = total + mix(i, 2, 3)
print(total)
