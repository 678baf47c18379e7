# A text built by s = s + "ab" 20000 times, then a walk over its characters; ten rounds.
count = 0
for r in range(1, 11):
    s = ""
    for i in range(1, 20001):
        s = s + "ab"
    for c in s:
        if c == "a": count = count + 1
print(count)
