# Sourced by the scenario hooks. run-scenario.sh exports KELP_ZARC (the native
# zarc), KELP_PAYLOAD (the archive Setup.exe was built with) and KELP_RESOLVED
# (what the driver saw this system resolve for the installer).

# resolved: sets DEST (the default destination, as Windows writes it), DEST_UNIX
# (the same directory in the prefix) and REGVIEW (reg.exe's switch for the view of
# the registry the installer writes HKLM\Software in). Nothing here assumes where
# Program Files is: a 32-bit installer on a 64-bit Windows, or a localised one,
# puts it elsewhere.
resolved() {
  local k v
  DEST= REGVIEW=
  while IFS='=' read -r k v; do
    v=${v%$'\r'}
    case $k in DEST) DEST=$v ;; REGVIEW) REGVIEW=$v ;; esac
  done <"${KELP_RESOLVED:?}"
  [ -n "$DEST" ] && [ -n "$REGVIEW" ] || { echo "nothing resolved in $KELP_RESOLVED" >&2; return 1; }
  DEST_UNIX=$(unix_path "$DEST")
}

# unix_path 'C:\DIR': the directory in the prefix.
unix_path() {
  local p=${1#[Cc]:\\}
  printf '%s/drive_c/%s\n' "$WINEPREFIX" "${p//\\//}"
}

# reg_value KEY VALUE: a REG_SZ value (VALUE empty: the default value) in the
# installer's registry view.
reg_value() {
  local out
  if [ -n "$2" ]; then out=$("${WINELOADER:-wine}" reg query "$1" /v "$2" "$REGVIEW" 2>/dev/null)
  else out=$("${WINELOADER:-wine}" reg query "$1" /ve "$REGVIEW" 2>/dev/null); fi
  printf '%s\n' "$out" | tr -d '\r' | awk -F'    ' '/REG_SZ/ {print $4; exit}'
}

# expand_payload ARCHIVE DIR: the archive's files into DIR.
expand_payload() {
  mkdir -p "$2"
  "$KELP_ZARC" extract "$1" -C "$2" >/dev/null || { echo "cannot expand $1" >&2; return 1; }
}

# with_payload ARCHIVE: expands ARCHIVE into $expected, a temporary directory
# removed when the script exits.
with_payload() {
  expected=$(mktemp -d)
  trap 'rm -rf "$expected"' EXIT
  expand_payload "$1" "$expected"
}

# same_as_payload EXPECTED_DIR INSTALLED_DIR FILE...: each FILE byte for byte;
# names every one that differs.
same_as_payload() {
  local expected=$1 installed=$2 f rc=0
  shift 2
  for f in "$@"; do
    cmp -s "$expected/$f" "$installed/$f" || { echo "$f differs from the payload" >&2; rc=1; }
  done
  return "$rc"
}
