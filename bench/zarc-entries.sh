#!/bin/sh
# zarc on archives of many empty entries: list, test and extract times for
# 50,000, 100,000 and 200,000 entries. Extraction must grow with the entry count,
# not with its square (each row about twice the one before).
#
# usage: bench/zarc-entries.sh [ZARC]   (default: build/native/zarc)
set -eu
. "$(dirname "$0")/zarc-work.sh"

printf '%8s %9s %9s %9s\n' entries list-s test-s extract-s
for n in 50000 100000 200000; do
  python3 - "$work/a.zarc" "$n" <<'PY'
import struct, sys
path, n = sys.argv[1], int(sys.argv[2])
entries = []
for i in range(n):
    name = b"f%06d" % i
    entries.append(struct.pack("<hIHiiBIi", len(name), 0x27041E0F, 0x20, 0, 0, 0, 0, 0) + name)
with open(path, "wb") as f:
    f.write(b"ZARC\x1aNON" + struct.pack("<iBii", 0, 1, 0, 0) + b"".join(entries))
PY
  rm -rf "$work/out"
  for cmd in list test extract; do
    if [ "$cmd" = extract ]; then set -- -C "$work/out"; else set --; fi
    /usr/bin/time -f "%e" -o "$work/$cmd.s" "$zarc" "$cmd" "$work/a.zarc" "$@" >/dev/null
  done
  printf '%8s %9s %9s %9s\n' "$n" "$(cat "$work/list.s")" "$(cat "$work/test.s")" "$(cat "$work/extract.s")"
done
