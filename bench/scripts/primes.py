# Nested WHILE with MOD: the primes below 30000 by trial division, three rounds.
count = 0
r = 0
while r < 3:
    r = r + 1
    n = 2
    while n < 30000:
        d = 2
        prime = 1
        while d * d <= n:
            if n % d == 0:
                prime = 0
                break
            d = d + 1
        if prime == 1: count = count + 1
        n = n + 1
print(count)
