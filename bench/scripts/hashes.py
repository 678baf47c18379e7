# 50,000 hash-table inserts and look-ups with text keys; five rounds.
total = 0
for r in range(1, 6):
    table = {}
    for i in range(1, 50001):
        table["key" + str(i)] = i
    for i in range(1, 50001):
        total = total + table["key" + str(i)]
print(total)
