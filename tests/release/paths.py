#!/usr/bin/python3
"""paths.py PATH... -- FILE...: names each FILE that holds one of the PATHs (as UTF-8 or as
UTF-16, as Windows programs keep their texts), and fails then."""
import sys

split = sys.argv.index("--")
paths = [p.rstrip("/") for p in sys.argv[1:split]]
needles = [(p, p.encode(c)) for p in paths for c in ("utf-8", "utf-16-le")]
found = False
for name in sys.argv[split + 1:]:
    with open(name, "rb") as f:
        data = f.read()
    for path, needle in needles:
        if needle in data:
            print(f"{name} holds the path {path} (at byte {data.index(needle)})", file=sys.stderr)
            found = True
sys.exit(1 if found else 0)
