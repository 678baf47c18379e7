line = "123456789," * 100000
n = 0
while line != "":
    cell, _, line = line.partition(",")
    n += 1
print(n)
