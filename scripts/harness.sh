# shellcheck shell=bash
# The end-to-end harness of both programs, Setup.exe and vezavu.exe: sourced by
# run-scenario.sh (the installer's scenarios, whose steps the driver declares;
# the speed report's walks too) and by the uninstaller's e2e-uninstall.sh. It holds
#   the session     a fresh prefix, an X display of its own with a window manager,
#                   the window oracle, one Wine session, cleanup;
#   the assertions  fail/expect_* (one vocabulary for every check in shell);
#   the snapshot    prefix_snapshot and snapshot_differences (one compare);
#   the steps       the preparations and checks scenarios name in their plan.
# Needs wine-env.sh sourced first.

harness_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# ---- the session ------------------------------------------------------------

# harness_session WORK NAME [keep]: a private display with a window manager and
# the window oracle, and a fresh prefix in WORK/prefix. Sets $loader, $work,
# $scenario; on exit everything is ended, and WORK removed when the scenario
# passed (with keep, only its prefix: the rest is the scenario's output). The
# prefix's registry files may be edited until its first Wine program runs.
harness_session() {
  work=$1 scenario=$2 harness_keep=${3:-}
  harness_xvfb= harness_oracle=
  trap harness_end EXIT
  # Where the kernel runs no 32-bit programs, the 64-bit loader runs the x86_64 build.
  wine_select_loader
  # An X server of our own with a window manager, so no other window lands in the
  # screenshots and windows stack and take the focus as on a user's desktop.
  wine_private_display || exit 1
  harness_xvfb=$KELP_XVFB_PID
  wine_window_oracle "$work/wm"
  harness_oracle=$KELP_ORACLE_PID
  wine_fresh "$work/prefix" >/dev/null
}

# session_start: one Wine session in the prefix from here until the scenario
# ends, whatever runs in it and when: a new session counts as a restart of
# Windows and carries out what was scheduled for it (see restart_windows).
session_start() { wineserver -p600; }

# A passing scenario leaves nothing behind; a failing one keeps its prefix and logs.
harness_end() {
  local rc=$?
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  [ -n "$harness_oracle" ] && kill "$harness_oracle" 2>/dev/null
  [ -n "$harness_xvfb" ] && kill "$harness_xvfb" 2>/dev/null
  if [ "$rc" != 0 ]; then echo "scenario $scenario failed: its prefix and logs are in $work" >&2
  elif [ -n "$harness_keep" ]; then rm -rf "$work/prefix" "$work/wm"
  else rm -rf "$work"; fi
  return "$rc"
}

# Ends the session with the registry written out; what was scheduled for the
# next start stays pending.
stop_wine() {
  wineserver -k 2>/dev/null || true
  wineserver -w
}

# Restarting Wine stands for restarting Windows: the session ends with the registry
# written out, and the next one's start carries out what was scheduled.
restart_windows() {
  stop_wine
  "$loader" cmd /c exit >/dev/null 2>&1 || true
  wineserver -w
}

# wine_text ARGS...: a Windows program's output without its CRs.
wine_text() { "$loader" "$@" 2>/dev/null | tr -d '\r'; }

# ---- the assertions -----------------------------------------------------------
# A check that does not hold says so on stderr; fail ends the check at once,
# expect_* note the failure and go on ($failed counts them), checks_done ends
# with the verdict.
failed=0
fail() { echo "check failed: $*" >&2; exit 1; }
flag() { echo "check failed: $*" >&2; failed=$((failed + 1)); }
expect() {  # WHAT COMMAND...: the command succeeds
  local what=$1; shift
  "$@" || flag "$what"
}
expect_eq() {  # GOT WANT WHAT
  [ "$1" = "$2" ] || flag "$3: '$1' instead of '$2'"
}
checks_done() {  # WHAT: passes when no expectation failed
  if [ "$failed" = 0 ]; then echo "$1 passed"; else echo "$1: $failed check(s) failed" >&2; exit 1; fi
}

# ---- the prefix -------------------------------------------------------------
# Assertions on what the prefix holds; PATH and KEY as Windows writes them.
expect_gone() { [ ! -e "$(unix_path "$1")" ] || flag "still there: $1"; }
expect_present() { [ -e "$(unix_path "$1")" ] || flag "missing: $1"; }
# expect_no_key KEY [VIEW]: the registry key does not exist (in VIEW, /reg:32 or /reg:64).
expect_no_key() { ! "$loader" reg query "$1" ${2:+"$2"} >/dev/null 2>&1 || flag "key still there: $1"; }

# unix_path 'C:\DIR': the path in the prefix.
unix_path() {
  local p=${1#[Cc]:\\}
  printf '%s/drive_c/%s\n' "$WINEPREFIX" "${p//\\//}"
}

# resolved: sets DEST (the default destination, as Windows writes it), DEST_UNIX
# (the same directory in the prefix) and REGVIEW (reg.exe's switch for the view of
# the registry the installer writes HKLM\Software in), as the driver saw this
# system resolve them ($KELP_RESOLVED). Nothing here assumes where Program Files
# is: a 32-bit installer on a 64-bit Windows, or a localised one, puts it elsewhere.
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

# reg_value KEY VALUE [VIEW]: a REG_SZ value (VALUE empty: the default value), in
# VIEW (reg.exe's /reg:32 or /reg:64; default: the installer's view, $REGVIEW).
reg_value() {
  local view=${3:-${REGVIEW:-}} out
  if [ -n "$2" ]; then out=$(wine_text reg query "$1" /v "$2" ${view:+"$view"})
  else out=$(wine_text reg query "$1" /ve ${view:+"$view"}); fi
  printf '%s\n' "$out" | awk -F'    ' '/REG_SZ/ {print $4; exit}'
}

# shell_folder NAME: the Shell Folders path of a special folder (Programs, SendTo, Desktop).
shell_folder() { reg_value 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' "$1"; }

# ---- the payload --------------------------------------------------------------
# KELP_ZARC is the native zarc, KELP_PAYLOAD the archive Setup.exe was built with.

# expand_payload ARCHIVE DIR: the archive's files into DIR.
expand_payload() {
  mkdir -p "$2"
  "$KELP_ZARC" extract "$1" -C "$2" >/dev/null || { echo "cannot expand $1" >&2; return 1; }
}

# with_payload ARCHIVE: expands ARCHIVE into $expected, a temporary directory
# removed when the (sub)shell exits.
with_payload() {
  expected=$(mktemp -d)
  trap 'rm -rf "$expected"' EXIT
  expand_payload "$1" "$expected"
}

# expect_as_payload EXPECTED_DIR INSTALLED_DIR FILE...: each FILE byte for byte.
expect_as_payload() {
  local expected=$1 installed=$2 f
  shift 2
  for f in "$@"; do
    cmp -s "$expected/$f" "$installed/$f" || flag "$installed/$f differs from the payload"
  done
}

# ---- the snapshot ---------------------------------------------------------------
# What a Wine prefix holds, written so that two snapshots compare line by line
# (sorted; a changed entry shows as one line gone and one line new).

# drive_c, one line per entry: "d PATH", "l PATH -> TARGET", "f PATH SIZE MD5".
# Symbolic links are not followed: the user's shell folders link out of the prefix.
# A file's sum is taken again only when its size or time differs from the last
# snapshot's (the prefix keeps them in .snapshot-sums, outside drive_c).
prefix_files() {
  local root=$WINEPREFIX/drive_c sums=$WINEPREFIX/.snapshot-sums
  touch "$sums"
  # "TIME SIZE PATH" of every file.
  (cd "$root" && find . -mindepth 1 -type f -printf '%T@ %s %P\n') >"$1.stat"
  awk -v sums="$sums" '
      BEGIN { while ((getline l < sums) > 0) known[substr(l, 34)] = 1 }
      !($0 in known) { sub(/^[^ ]+ [^ ]+ /, ""); printf "%s%c", $0, 0 }' "$1.stat" |
    (cd "$root" && xargs -0 -r md5sum --) >"$1.md5"
  # "MD5 TIME SIZE PATH" of every file, the known sums kept.
  awk -v new="$1.md5" -v sums="$sums" '
      BEGIN { while ((getline l < new) > 0) md5[substr(l, 35)] = substr(l, 1, 32)
              while ((getline l < sums) > 0) known[substr(l, 34)] = substr(l, 1, 32) }
      { path = $0; sub(/^[^ ]+ [^ ]+ /, "", path); print (($0 in known) ? known[$0] : md5[path]) " " $0 }' \
    "$1.stat" >"$sums.new"
  mv "$sums.new" "$sums"
  (cd "$root" && find . -mindepth 1 \( -type d -printf 'd %P\n' \) -o \( -type l -printf 'l %P -> %l\n' \) \
      -o \( -type f -printf 'f %P %s\n' \)) | awk -v sums="$sums" '
      BEGIN { while ((getline l < sums) > 0) { path = substr(l, 34); sub(/^[^ ]+ [^ ]+ /, "", path); md5[path] = substr(l, 1, 32) } }
      /^f / { path = substr($0, 3); sub(/ [0-9]+$/, "", path); print $0 " " md5[path]; next }
      { print }' | LC_ALL=C sort >"$1"
  rm -f "$1.md5" "$1.stat"
}

# The whole registry as regedit exports it (HKEY_LOCAL_MACHINE and HKEY_USERS,
# so HKCU and HKCR, which are views of those, too), one line per key ("[KEY]")
# and per value ("[KEY] NAME=DATA"), continuation lines joined. Read through the
# running session, so taking it restarts nothing.
prefix_registry() {
  local reg="$1.reg"
  "$loader" regedit /E "Z:$(echo "$reg" | tr / '\\')" >/dev/null 2>&1
  [ -s "$reg" ] || { echo "prefix-snapshot: regedit exported nothing" >&2; return 1; }
  iconv -f UTF-16 -t UTF-8 "$reg" | tr -d '\r' | awk '
      held != "" { sub(/^ +/, ""); $0 = held $0; held = "" }
      /\\$/ && !/^\[/ { sub(/\\$/, ""); held = $0; next }
      /^\[/ { key = $0; print key; next }
      key != "" && NF { print key " " $0 }' | LC_ALL=C sort >"$1"
  rm -f "$reg"
}

# prefix_snapshot DIR: DIR/files and DIR/registry.
prefix_snapshot() {
  mkdir -p "$1"
  prefix_files "$1/files" && prefix_registry "$1/registry"
}

# Expected differences between two snapshots, collected by the *_rules functions
# a check names. SIDE is + (only after), - (only before) or * (either).
#   exact SIDE LINE        that very line
#   under SIDE KEY         the key, its values and everything below it
#   match SIDE REGEX       lines matching the extended regular expression
# Each takes the reason as its last argument; it is printed with the line accepted.
rules=()
exact() { rules+=("exact"$'\t'"$1"$'\t'"$2"$'\t'"$3"); }
under() { rules+=("under"$'\t'"$1"$'\t'"$2"$'\t'"$3"); }
match() { rules+=("match"$'\t'"$1"$'\t'"$2"$'\t'"$3"); }
# A text as an extended regular expression matching just that text.
lit() { printf '%s' "$1" | sed 's/[][\.*^$(){}+?|]/\\&/g'; }
# A text as regedit exports it in a value's data: backslashes and quotes escaped.
reg_escaped() { local s=${1//\\/\\\\}; printf '%s' "${s//\"/\\\"}"; }

# Wine's session state, written again whenever it starts its display driver or
# services: none of it is the installer's or the uninstaller's.
wine_session_rules() {
  local LM='HKEY_LOCAL_MACHINE' CCS='HKEY_LOCAL_MACHINE\System\CurrentControlSet' CCS_RE
  CCS_RE=$(lit "$CCS")
  under '*' "$LM\\Hardware\\DEVICEMAP\\VIDEO" "video devices of the running session (volatile)"
  under '*' "$CCS\\Control\\Video" "display adapters of the running session (volatile)"
  under '*' "$CCS\\Hardware Profiles\\Current\\System\\CurrentControlSet\\Control\\Video" \
    "display modes of the running session (volatile)"
  match '*' "^\\[$CCS_RE\\\\Hardware Profiles\\\\Current\\\\System(\\\\CurrentControlSet(\\\\Control)?)?\\]$" \
    "the keys above the session's display modes"
  under '*' "$CCS\\Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}" \
    "the display adapter class, rewritten with the time it was written at each display start"
  under '*' "$CCS\\Control\\Class\\{4D36E96E-E325-11CE-BFC1-08002BE10318}" \
    "the monitor class, rewritten at each display start"
  match '*' "^\\[$CCS_RE\\\\Control\\\\DeviceClasses\\\\\\{(1CA05180-A699-450A-9A0C-DE4FBE3DDD89|5B45201D-F2F2-4F3B-85BB-30FF1F953599|E6F07B5F-EE97-4A90-B076-33F57BF4EAA7)\\}\\\\[^]]*\\\\#(\\\\Control)?\\]" \
    "the session's links to the display adapter and monitor interfaces (volatile)"
  match '*' "^\\[$CCS_RE\\\\Control\\\\ServiceCurrent\\] @=dword:" \
    "counts the starts of Wine's service manager"
  match '*' "^\\[HKEY_USERS\\\\S-1-5-21-[0-9-]+\\\\Software\\\\Wine\\\\Temporary System Parameters(\\\\|\\])" \
    "Wine's copy of the user's system parameters for the running session"
}

# snapshot_differences BEFORE AFTER WHAT RULES...: every line of WHAT (files,
# registry) that differs between the snapshots BEFORE and AFTER must fit one of
# the rules the functions RULES set; each other one is a failed expectation.
# Prints one example line for each reason accepted, then how many more it covered.
snapshot_differences() {
  local before=$1 after=$2 what=$3 side line rule kind rside text reason ok
  shift 3
  rules=()
  for rule in "$@"; do "$rule"; done
  declare -A accepted=()
  while IFS= read -r line; do
    side=${line:0:1} line=${line:2}
    ok=
    for rule in "${rules[@]}"; do
      IFS=$'\t' read -r kind rside text reason <<<"$rule"
      [ "$rside" = '*' ] || [ "$rside" = "$side" ] || continue
      case $kind in
        exact) [ "$line" = "$text" ] ;;
        under) [[ $line == "[$text]"* || $line == "[$text\\"* ]] ;;
        match) [[ $line =~ $text ]] ;;
      esac && { ok=$reason; break; }
    done
    if [ -n "$ok" ]; then
      [ -n "${accepted[$ok]:-}" ] || echo "accepted ($(basename "$after")) $ok"$'\n'"  e.g. $side ${line:0:200}"
      accepted[$ok]=$((${accepted[$ok]:-0} + 1))
    else
      flag "unexpected difference in the $what $(basename "$after"): $side $line"
    fi
  done < <(LC_ALL=C comm -3 "$before/$what" "$after/$what" | sed 's/^\t/+ /; t; s/^/- /')
  for reason in "${!accepted[@]}"; do
    [ "${accepted[$reason]}" -gt 1 ] && echo "accepted $((accepted[$reason] - 1)) more line(s) ($(basename "$after")) $reason"
  done
  return 0
}

# ---- the installer scenarios' steps ----------------------------------------------
# Preparations run in the prefix's C:\setup before Setup.exe starts; they may set
# $arg, the argument the driver's walk gets. Checks run after the installer ended,
# each in a subshell of its own.

# expand_payload_beside: the payload Setup.exe carries, expanded into C:\payload,
# so the walk can compare what the run installs byte for byte.
expand_payload_beside() {
  expand_payload "$KELP_PAYLOAD" "$WINEPREFIX/drive_c/payload" || exit 1
  arg='C:\payload'
}

# setup_variant KEY=VALUE...: rewrites Setup.exe's control values in place.
setup_variant() {
  local expr=() kv
  for kv in "$@"; do expr+=(-e "s/^${kv%%=*}=.*/$kv/"); done
  sed "${expr[@]}" "$harness_here/../resources/SetupControl.txt" >variant.txt
  "$loader" kelp_setres.exe Setup.exe SETUPCONTROL variant.txt || { echo "cannot make the variant" >&2; exit 1; }
}

# put_payload ARCHIVE: ARCHIVE becomes Setup.exe's "ZARC"/"DATA" resource, and
# stays beside it as payload.zarc.
put_payload() {
  [ "$1" -ef payload.zarc ] || cp "$1" payload.zarc
  "$loader" kelp_setres.exe Setup.exe DATA payload.zarc ZARC || { echo "cannot put the payload in" >&2; exit 1; }
}

# big_payload MEGABYTES: the product's own files with a help file grown by
# MEGABYTES, put into Setup.exe as its payload.
big_payload() {
  "$harness_here/variant-payload.sh" "$KELP_ZARC" "$KELP_PAYLOAD" "$1" payload.zarc ||
    { echo "cannot make the big payload" >&2; exit 1; }
  put_payload payload.zarc
}

# timing_payload: the speed report's walk: KELP_BENCH_PAYLOAD, when set, becomes
# the payload; KELP_BENCH_ARG is the walk's argument.
timing_payload() {
  [ -z "${KELP_BENCH_PAYLOAD:-}" ] || put_payload "$KELP_BENCH_PAYLOAD"
  arg=${KELP_BENCH_ARG:-}
}

# drive_q: drive q: maps a directory the walk can take away and bring back.
drive_q() {
  mkdir -p "$work/qdrive"
  ln -s "$work/qdrive" "$WINEPREFIX/dosdevices/q:"
  arg="Z:$(echo "$work/qdrive" | tr / '\\')"
}

# make_folder 'C:\DIR': the folder in the prefix.
make_folder() { mkdir -p "$(unix_path "$1")"; }

# program_files_dir 'C:\DIR' VIEW...: Windows names DIR its Program Files folder
# in the registry views given (/reg:32, /reg:64).
program_files_dir() {
  local dir=$1 view
  shift
  for view in "$@"; do
    "$loader" reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion' /v ProgramFilesDir /t REG_SZ \
      /d "$dir" /f "$view" >/dev/null 2>&1 || { echo "cannot set ProgramFilesDir ($view)" >&2; exit 1; }
  done
}

# snapshot_before: the prefix before the installation, for check_uninstall_snapshot.
snapshot_before() { prefix_snapshot "$work/snapshots/before" || exit 1; }

# check_default_install: after the default installation (destination created,
# backup Yes, shortcuts Yes), what it left in the prefix: the files byte for byte
# against the payload, install.log line by line, the registry values and the
# shortcut files.
check_default_install() {
  local c=$WINEPREFIX/drive_c dest log D lines want i n
  resolved || exit 1
  dest=$DEST_UNIX
  [ -d "$dest" ] || fail "destination $dest missing"

  # The payload as built beside Setup.exe, expanded by the native zarc.
  with_payload "$KELP_PAYLOAD" || flag "cannot expand the payload"
  expect_as_payload "$expected" "$dest" KelpFTP.exe KelpFTP.hlp README.TXT SITES.INI whatsnew.txt
  expect_as_payload "$expected" "$c/windows" vezavu.exe
  expect "the uninstaller was also written into the destination" test ! -e "$dest/vezavu.exe"
  expect "no Backup directory after backup Yes" test -d "$dest/Backup"

  # install.log: CR LF lines in the documented order.
  log="$dest/install.log"
  [ -f "$log" ] || fail "no install.log"
  expect_eq "$(tail -c 2 "$log" | od -An -c | tr -d ' ')" '\r\n' "install.log's last line break"
  expect_eq "$(grep -c $'\r$' "$log")" "$(wc -l <"$log")" "install.log lines with their CR"
  D="$DEST\\"
  mapfile -t lines < <(tr -d '\r' <"$log")
  want=("AppName: KelpFTP"
        "Copy: ${D}KelpFTP.exe" "Copy: ${D}KelpFTP.hlp" "Copy: ${D}README.TXT" "Copy: ${D}SITES.INI"
        "Copy: ${D}whatsnew.txt" 'RegKey: ftp\shell\open\command')
  [[ ${lines[0]} == "*** Install started: "?* ]] || flag "first line: ${lines[0]}"
  for i in "${!want[@]}"; do
    expect_eq "${lines[$((i + 1))]}" "${want[$i]}" "log line $((i + 2))"
  done
  n=${#lines[@]}
  expect_eq "$n" 15 "install.log's line count"
  for i in 8 9 10; do
    [[ ${lines[$i]} == "CreateFile: "*'\KelpFTP.lnk' ]] || flag "shortcut line $((i + 1)): ${lines[$i]}"
  done
  expect_eq "${lines[11]}" "CreateFile: ${D}kelpftp.ini" "log line 12"
  expect_eq "${lines[12]}" "CreateFile: ${D}kelpftp.log" "log line 13"
  expect_eq "${lines[13]}" "CreateFile: ${D}sites.ini" "log line 14"
  [[ ${lines[14]} == "*** Install Completed: "?* ]] || flag "last line: ${lines[14]}"

  # Registry values, read back through the registry API in the installer's view.
  local U='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KelpFTP'
  local A='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\KelpFTP.exe'
  expect_eq "$(reg_value "$U" DisplayName)" KelpFTP "registry $U [DisplayName]"
  expect_eq "$(reg_value "$U" UninstallString)" "\"C:\\windows\\vezavu.exe\" ${D}install.log" "registry $U [UninstallString]"
  expect_eq "$(reg_value "$A" "")" "${D}KelpFTP.exe" "registry $A [default]"
  expect_eq "$(reg_value "$A" Path)" "$DEST" "registry $A [Path]"
  expect_eq "$(reg_value 'HKCR\ftp\shell\open\command' "")" "\"${D}KelpFTP.exe\" \"%1\"" \
    'registry HKCR\ftp\shell\open\command [default]'

  # One shortcut file in each special folder, each with its log line (the walk
  # has read their target, working directory and description through the shell).
  local folder win unix lnk
  for folder in Programs SendTo Desktop; do
    win=$(shell_folder "$folder")
    unix=$(WINEDEBUG=-all wine_text winepath -u "$win")
    lnk="$unix/KelpFTP.lnk"
    [ -f "$lnk" ] || { flag "no shortcut in $folder ($lnk)"; continue; }
    printf '%s\n' "${lines[@]}" | grep -qxF "CreateFile: $win\\KelpFTP.lnk" || flag "no log line for the $folder shortcut"
  done
  checks_done "install check"
}

# check_big_payload_installed: after a cancel confirmed during the copy, every
# file of the (big) payload is installed byte for byte; the walk has checked the
# log, the registry and the shortcuts.
check_big_payload_installed() {
  local c=$WINEPREFIX/drive_c
  resolved || exit 1
  with_payload "$c/setup/payload.zarc" || exit 1
  expect_as_payload "$expected" "$DEST_UNIX" KelpFTP.exe KelpFTP.hlp README.TXT SITES.INI whatsnew.txt
  expect_as_payload "$expected" "$c/windows" vezavu.exe
  expect "not the big payload" test "$(stat -c %s "$DEST_UNIX/KelpFTP.hlp")" -gt 4000000
  checks_done "cancelcopy check"
}

# check_held_file_kept: the file held open during the run kept its old bytes;
# every other file of the payload is installed byte for byte.
check_held_file_kept() {
  local c=$WINEPREFIX/drive_c
  resolved || exit 1
  with_payload "$KELP_PAYLOAD" || exit 1
  expect_as_payload "$expected" "$DEST_UNIX" KelpFTP.hlp README.TXT SITES.INI whatsnew.txt
  expect_as_payload "$expected" "$c/windows" vezavu.exe
  expect_eq "$(cat "$DEST_UNIX/KelpFTP.exe")" $'KelpFTP 2.60, still running\r' "the held KelpFTP.exe"
  checks_done "locked check"
}

# check_uninstall_snapshot: after the default installation and its removal by the
# command the uninstall key registers, compares the prefix with snapshot_before's:
# once as the uninstaller left it, once more after a restart (a new Wine session)
# has carried out what it scheduled for then. Every difference must be one of
# those expected, each with its reason.
check_uninstall_snapshot() {
  local snap=$work/snapshots LM='HKEY_LOCAL_MACHINE' CCS
  CCS="$LM\\System\\CurrentControlSet"
  resolved || exit 1
  # Until the restart: the uninstaller, which cannot delete its own running file,
  # and the entry that has Windows delete it then.
  SELF_FILE_RE='^f windows/vezavu\.exe [0-9]+ [0-9a-f]{32}$'
  SELF_PENDING="[$CCS\\Control\\Session Manager] \"PendingFileRenameOperations\"=hex(7):$(
    printf '\\??\\C:\\windows\\vezavu.exe\0\0\0' | iconv -t UTF-16LE | od -An -v -tx1 | tr -s ' \n' ',,' | sed 's/^,//; s/,$//')"
  files_until_restart() {
    match + "$SELF_FILE_RE" "a running program cannot delete its own file: the uninstaller goes when Windows restarts"
  }
  self_pending_rules() {
    exact + "$SELF_PENDING" "the uninstaller's own file, deleted by Windows at the next restart"
  }
  # What stays for good.
  ftp_handler_rules() {
    local program
    program=$(reg_escaped "$DEST\\KelpFTP.exe")
    match - "^\\[$LM\\\\Software\\\\Classes\\\\ftp\\\\(shell\\\\open\\\\command|DefaultIcon)\\] @=" \
      "the installer took over the ftp protocol handler; the uninstaller never changes it, since what it was before is not recorded (its summary says so)"
    exact + "[$LM\\Software\\Classes\\ftp\\shell\\open\\command] @=\"\\\"$program\\\" \\\"%1\\\"\"" \
      "the ftp protocol handler as the installer set it, left by the uninstaller"
    exact + "[$LM\\Software\\Classes\\ftp\\DefaultIcon] @=\"$program,0\"" \
      "the ftp handler's icon, set by the installer where the key exists, left with the handler"
  }

  # As the uninstaller left the prefix, in the session it ran in.
  prefix_snapshot "$snap/after" || exit 1
  snapshot_differences "$snap/before" "$snap/after" files files_until_restart
  snapshot_differences "$snap/before" "$snap/after" registry self_pending_rules ftp_handler_rules wine_session_rules
  grep -Eq "$SELF_FILE_RE" "$snap/after/files" || flag "vezavu.exe gone before the restart?"
  grep -qxF "$SELF_PENDING" "$snap/after/registry" || flag "the uninstaller is not scheduled for removal at restart"

  restart_windows
  prefix_snapshot "$snap/restarted" || exit 1
  snapshot_differences "$snap/before" "$snap/restarted" files
  snapshot_differences "$snap/before" "$snap/restarted" registry ftp_handler_rules wine_session_rules

  # The Desktop is in the listing as a folder of the prefix's own (every fresh prefix
  # made it one); a link out of the prefix would hide what happened in it.
  local desk
  for desk in "$WINEPREFIX"/drive_c/users/*/Desktop; do
    [ -d "$desk" ] && [ ! -L "$desk" ] || flag "$desk is not the prefix's own"
  done
  checks_done "uninstall check (the prefix is as before, but for the differences accepted above)"
}
