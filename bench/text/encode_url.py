from urllib.parse import quote_plus, unquote_to_bytes
s = ("abc déf&hiJ" * 1000000)[:10000000]
e = quote_plus(s.encode("cp1252"), safe="@!$'()*")
d = unquote_to_bytes(e.replace("+", " "))
print(len(e), len(d))
