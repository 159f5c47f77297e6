#!/usr/bin/env bash
# sizes.sh BUILD_DIR
# The size of every shipped Windows program in a Windows build tree of this
# project, Setup.exe also without its payload resource, each against its
# budget; then the DLLs each imports and whether any debug section is left.
# Exit status 1 when a program is missing, over budget, carries debug
# sections or imports a DLL that is not part of every Windows system.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)

# The tree's machine decides which objdump reads its programs.
objdump=i686-w64-mingw32-objdump
if grep -q 'CMAKE_SYSTEM_PROCESSOR:.*=x86_64\|mingw-x86_64' "$build/CMakeCache.txt" 2>/dev/null; then
  objdump=x86_64-w64-mingw32-objdump
fi
system_dlls='^(kernel32|user32|gdi32|advapi32|comctl32|comdlg32|ole32|oleaut32|shell32|shlwapi|uxtheme|version|msvcrt)\.dll$'

# name, path inside the tree, budget in bytes (KB = 1024 bytes)
programs=(
  "Setup.exe|Setup.exe|"
  "vezavu.exe|product/uninstaller/vezavu.exe|$((300 * 1024))"
  "zarc.exe|zarc.exe|$((400 * 1024))"
  "KelpFTP.exe|product/KelpFTP.exe|$((150 * 1024))"
)
setup_budget=$((350 * 1024))
payload=$build/product/payload.zarc

status=0
kb() { awk -v b="$1" 'BEGIN {printf "%.1f KB", b / 1024}'; }
row() {  # NAME BYTES BUDGET
  local verdict="-"
  if [ -n "$3" ]; then
    if [ "$2" -le "$3" ]; then verdict="within $(kb "$3")"; else verdict="OVER $(kb "$3")"; status=1; fi
  fi
  printf '%-28s %10d B %12s   %s\n' "$1" "$2" "$(kb "$2")" "$verdict"
}

echo "Windows programs in $build ($objdump)"
for p in "${programs[@]}"; do
  IFS='|' read -r name rel budget <<<"$p"
  exe=$build/$rel
  if [ ! -f "$exe" ]; then
    echo "$name: missing ($exe)"
    status=1
    continue
  fi
  size=$(stat -c %s "$exe")
  row "$name" "$size" "$budget"
  if [ "$name" = Setup.exe ]; then
    [ -f "$payload" ] || { echo "$payload missing" >&2; exit 1; }
    psize=$(stat -c %s "$payload")
    row "  payload resource" "$psize" ""
    row "  Setup.exe minus payload" "$((size - psize))" "$setup_budget"
  fi
done

echo
for p in "${programs[@]}"; do
  IFS='|' read -r name rel _ <<<"$p"
  exe=$build/$rel
  [ -f "$exe" ] || continue
  headers=$("$objdump" -h "$exe")
  debug=$(awk '$2 ~ /^\.debug/ {print $2}' <<<"$headers" | tr '\n' ' ')
  dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | tr '\n' ' ')
  foreign=$(for d in $dlls; do grep -Eq "$system_dlls" <<<"$d" || printf '%s ' "$d"; done)
  printf '%-12s imports: %s\n' "$name" "$dlls"
  if [ -n "$foreign" ]; then echo "             not system DLLs: $foreign"; status=1; fi
  if [ -n "$debug" ]; then echo "             debug sections: $debug"; status=1; fi
done
exit $status
