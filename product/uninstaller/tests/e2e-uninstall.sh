#!/usr/bin/env bash
# End-to-end scenarios of the uninstaller under Wine, each in a fresh prefix:
#   e2e-uninstall.sh SCENARIO VEZAVU_EXE DRIVER_EXE WORKDIR
# The prefix is given what an installation leaves (files, install.log, registry
# values, shortcuts, vezavu.exe in the Windows directory); the driver then runs
# the registered UninstallString as Windows would and answers the boxes.
# Each scenario is one function below, scenario_NAME, with prepare_NAME where the
# installation it starts from differs; e2e-uninstall.sh --list names them all.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../../scripts/wine-env.sh
source "$here/../../../scripts/wine-env.sh"
# The harness both programs' scenarios share: the session (a fresh prefix, a display
# of its own with a window manager, so the boxes stack and take the focus as on a
# user's desktop and the driver can ask which one is in front), the assertions and
# the snapshot of the prefix.
# shellcheck source=../../../scripts/harness.sh
source "$here/../../../scripts/harness.sh"


note() { echo "--- $*"; }

# The state we compare (harness.sh's prefix_snapshot, taken in the running
# session, so taking it restarts nothing), each in $work/NAME.
snapshot() { prefix_snapshot "$work/$1"; }

# What the comparisons leave aside: temporary files, and what Wine keeps of its
# own and rewrites as it starts (its settings, the hardware keys, the console
# defaults Wine's console host writes when it first starts in a prefix).
wine_own_rules() {
  match '*' '^[dfl] (windows/temp|users/[^/]+/AppData/Local/Temp)(/| |$)' "temporary files"
  match '*' '^\[HKEY_[A-Z_]+\\([^]]*\\)?(Software\\Wine\\|DynData|PerfData)' "Wine's own settings and session data"
  match '*' '^\[HKEY_LOCAL_MACHINE\\(HARDWARE|Hardware)[]\\]' "the hardware keys, rewritten at every start"
  match '*' '^\[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\(Control\\Class|Control\\Video|Control\\DeviceClasses|Enum|Services)' \
    "the devices and services of the running session"
  match '*' '^\[HKEY_USERS\\[^]\\]+\\Console[]\\]' "the console defaults"
  wine_session_rules
}

# snapshots_same BEFORE AFTER: nothing but Wine's own changed between the two.
snapshots_same() {
  snapshot_differences "$work/$1" "$work/$2" files wine_own_rules
  snapshot_differences "$work/$1" "$work/$2" registry wine_own_rules
}

reg32() { wine_text reg query "$@" /reg:32; }

DEST='C:\Program Files (x86)\KelpFTP'
LOG="$DEST\\install.log"
EXE="$DEST\\KelpFTP.exe"
UNINST='Software\Microsoft\Windows\CurrentVersion\Uninstall\KelpFTP'
APPPATHS='Software\Microsoft\Windows\CurrentVersion\App Paths\KelpFTP.exe'
FTPCMD='HKCR\ftp\shell\open\command'

# What the installer leaves: files, the log (CR LF), registry values, shortcuts.
# Variants: $ENTRIES (archive entry names, with subfolders), $PROGRAMS_LINK_DIR (the
# Programs shortcut's folder), $QUOTED_COMMAND (the uninstaller's path in quotes).
simulate_install() {
  local d f; d=$(unix_path "$DEST"); mkdir -p "$d"
  for f in $ENTRIES; do mkdir -p "$(dirname "$d/${f//\\//}")"; echo "KelpFTP $f" > "$d/${f//\\//}"; done
  cp "$driver" "$d/KelpFTP.exe"
  echo "[Options]" > "$d/kelpftp.ini"   # written later by the program itself
  cp "$vezavu" "$C/windows/vezavu.exe"
  PROGRAMS_LINK_DIR=${PROGRAMS_LINK_DIR:-$PROGRAMS}
  for folder in "$PROGRAMS_LINK_DIR" "$SENDTO" "$DESKTOP"; do
    mkdir -p "$(unix_path "$folder")"; echo "shortcut" > "$(unix_path "$folder\\KelpFTP.lnk")"
  done
  {
    printf '*** Install started: 12/11/2026 11:02:03\r\n'
    printf 'AppName: KelpFTP\r\n'
    for f in $ENTRIES; do printf 'Copy: %s\\%s\r\n' "$DEST" "$f"; done
    printf 'RegKey: ftp\\shell\\open\\command\r\n'
    for folder in "$PROGRAMS_LINK_DIR" "$SENDTO" "$DESKTOP"; do printf 'CreateFile: %s\\KelpFTP.lnk\r\n' "$folder"; done
    for f in kelpftp.ini kelpftp.log sites.ini; do printf 'CreateFile: %s\\%s\r\n' "$DEST" "$f"; done
    printf '*** Install Completed: 12/11/2026 11:02:05\r\n'
  } > "$d/install.log"
  wine_text reg add "HKLM\\$UNINST" /v DisplayName /t REG_SZ /d KelpFTP /f /reg:32 >/dev/null
  if [ -n "${QUOTED_COMMAND:-}" ]; then
    wine_text reg add "HKLM\\$UNINST" /v UninstallString /t REG_SZ /d "\"C:\\windows\\vezavu.exe\" $LOG" /f /reg:32 >/dev/null
  else
    wine_text reg add "HKLM\\$UNINST" /v UninstallString /t REG_SZ /d "C:\\windows\\vezavu.exe $LOG" /f /reg:32 >/dev/null
  fi
  wine_text reg add "HKLM\\$APPPATHS" /ve /t REG_SZ /d "$EXE" /f /reg:32 >/dev/null
  wine_text reg add "HKLM\\$APPPATHS" /v Path /t REG_SZ /d "$DEST" /f /reg:32 >/dev/null
  # The protocol key exists already; the installer only replaces its value.
  if wine_text reg query "$FTPCMD" >/dev/null 2>&1; then wine_text reg add "$FTPCMD" /ve /t REG_SZ /d "$EXE %1" /f >/dev/null; fi
  reg32 "HKLM\\$UNINST" | grep -q "UninstallString" || fail "simulation: uninstall key not written"
}

# Runs the registered uninstall command through the driver; output in $work/$1.out.
run_uninstaller() {
  local name=$1; shift
  "$loader" "$driver" "$@" > "$work/$name.out" 2> "$work/$name.err" || true
  tr -d '\r' < "$work/$name.out" > "$work/$name.txt"
  note "$name"; cat "$work/$name.txt"
  grep -q '^exit: ' "$work/$name.txt" || fail "the driver did not see the uninstaller end"
}

exit_code() { sed -n 's/^exit: //p' "$work/$1.txt"; }
box_said() { grep -qF -- "$2" "$work/$1.txt" || flag "$1: no box says: $2"; }
expect_exit() { expect_eq "$(exit_code "$1")" "$2" "$1: the uninstaller's exit code"; }
ftp_command() { wine_text reg query "$FTPCMD" /ve | sed -n 's/^ *(Default) *REG_SZ *//p'; }

# The only differences allowed between the state before the installation and after
# the uninstallation and a restart, besides Wine's own: the ftp handler the
# installation took over, the parent keys the installation's own key creation made
# (they exist on Windows anyway), and what the rules a scenario names in
# $extra_allowed (a function) accept.
installation_rules() {
  match '*' '^\[HKEY_LOCAL_MACHINE\\Software\\Classes\\ftp\\shell\\open\\command\] @=' \
    "the ftp handler the installation took over"
  match + '^\[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\(Uninstall|App Paths)\]$' \
    "the parent keys the installation's key creation made"
}
check_rest_unchanged() {
  snapshot_differences "$work/before" "$work/after" files wine_own_rules ${extra_allowed:-}
  snapshot_differences "$work/before" "$work/after" registry wine_own_rules installation_rules
}

# The paths scheduled for removal at restart, one a line.
pending() {
  wine_text reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations |
    sed -n 's/^ *PendingFileRenameOperations *REG_MULTI_SZ *//p' | sed 's/\\0/\n/g'
}

# ---- the scenarios -------------------------------------------------------------
# prepare_NAME runs before the simulated installation; scenario_NAME after it, in
# the session the uninstaller runs in, with the registered command in $command.

# The removal the user confirms: everything the installation made goes, the
# uninstaller itself at the restart.
scenario_remove() {
  mkdir -p "$work/shots"
  run_uninstaller run --shots "$(wine_text winepath -w "$work/shots")" --key KelpFTP
  box_said run "Are you sure you want to remove KelpFTP and all of its components?"
  box_said run "KelpFTP was removed from your computer."
  box_said run "ftp protocol handler still starts the removed program"
  expect_exit run 0
  for b in "$work"/shots/*.bmp; do convert "$b" "${b%.bmp}.png" 2>/dev/null && rm -f "$b" || true; done
  for f in KelpFTP.exe KelpFTP.hlp README.TXT SITES.INI whatsnew.txt kelpftp.ini install.log; do expect_gone "$DEST\\$f"; done
  expect_gone "$DEST"
  for folder in "$PROGRAMS" "$SENDTO" "$DESKTOP"; do expect_gone "$folder\\KelpFTP.lnk"; expect_present "$folder"; done
  expect_no_key "HKLM\\$UNINST" /reg:32; expect_no_key "HKLM\\$APPPATHS" /reg:32
  [ "$(ftp_command)" = "$EXE %1" ] || flag "the ftp handler changed: $(ftp_command)"
  # The running uninstaller cannot delete itself: it goes at restart.
  expect_present 'C:\windows\vezavu.exe'
  pending | grep -qiF 'windows\vezavu.exe' || flag "vezavu.exe not scheduled at restart"
  restart_windows
  expect_gone 'C:\windows\vezavu.exe'
  snapshot after
  ! grep -q PendingFileRenameOperations "$work/after/registry" || flag "removals still pending after the restart"
  check_rest_unchanged
}

scenario_decline() {
  run_uninstaller run --answer no --key KelpFTP
  box_said run "Are you sure you want to remove KelpFTP and all of its components?"
  expect_exit run 2
  [ "$(grep -c '^box: ' "$work/run.txt")" = 1 ] || flag "a box after No"
  snapshot after
  snapshots_same installed after  # No changed nothing
}

scenario_in-use() {
  run_uninstaller run --hold "$DEST\\KelpFTP.hlp" --key KelpFTP
  box_said run "KelpFTP was removed, but not completely."
  box_said run "In use, removed when Windows restarts:"
  box_said run "$DEST\\KelpFTP.hlp"
  expect_exit run 3
  expect_present "$DEST\\KelpFTP.hlp"
  expect_gone "$DEST\\KelpFTP.exe"; expect_gone "$DEST\\install.log"
  expect_no_key "HKLM\\$UNINST" /reg:32; expect_no_key "HKLM\\$APPPATHS" /reg:32
  pending | grep -qiF "$DEST\\KelpFTP.hlp" || flag "KelpFTP.hlp not scheduled at restart"
  # After the restart the file, and the folder it kept, are gone too.
  restart_windows
  expect_gone "$DEST"
  snapshot after
  check_rest_unchanged
}

scenario_outside-path() {
  # A log edited to name system files, plainly and by climbing out of the destination.
  local d; d=$(unix_path "$DEST")
  printf 'CreateFile: C:\\windows\\system32\\kernel32.dll\r\nCopy: %s\\..\\..\\windows\\system32\\user32.dll\r\n' "$DEST" >> "$d/install.log"
  ls -l "$C/windows/system32/kernel32.dll" "$C/windows/system32/user32.dll" > "$work/system-files.before"
  run_uninstaller run --key KelpFTP
  box_said run "KelpFTP was removed, but not completely."
  box_said run "C:\\windows\\system32\\kernel32.dll (it lies in the Windows directory)"
  box_said run "$DEST\\..\\..\\windows\\system32\\user32.dll (it lies in the Windows directory)"
  expect_exit run 3
  ls -l "$C/windows/system32/kernel32.dll" "$C/windows/system32/user32.dll" > "$work/system-files.after"
  cmp -s "$work/system-files.before" "$work/system-files.after" || flag "system files touched"
  expect_gone "$DEST"
  restart_windows
  snapshot after
  check_rest_unchanged
}

scenario_twice() {
  # Both runs in one Windows session (no restart in between), compared live.
  run_uninstaller first --command "$command"
  expect_exit first 0
  snapshot between
  run_uninstaller second --command "$command"
  expect_exit second 1
  box_said second "The installation log \"$LOG\" cannot be read:"
  box_said second "Nothing was removed."
  ! grep -q '^box: Confirm' "$work/second.txt" || flag "the second run asked to remove"
  snapshot after
  snapshots_same between after  # the second run changed nothing
}

# A complete removal; without an ftp handler the summary speaks of none.
removed_completely() {
  run_uninstaller run --key KelpFTP
  expect_exit run 0
  box_said run "KelpFTP was removed from your computer."
  if [ "$1" = no-ftp ]; then
    ! grep -q 'ftp protocol handler' "$work/run.txt" || flag "speaks of an ftp handler there is none of"
  fi
  expect_gone "$DEST"; expect_no_key "HKLM\\$UNINST" /reg:32; expect_no_key "HKLM\\$APPPATHS" /reg:32
  restart_windows
  snapshot after
  check_rest_unchanged
}

# The uninstaller's path in quotes.
prepare_quoted-command() { QUOTED_COMMAND=1; }

scenario_quoted-command() { removed_completely quoted-command; }

# A system without an ftp protocol handler.
prepare_no-ftp() { wine_text reg delete 'HKCR\ftp' /f >/dev/null; }

scenario_no-ftp() { removed_completely no-ftp; }

# Entries in subfolders and the Programs shortcut in a folder of its own.
prepare_subfolders() {
  ENTRIES='KelpFTP.exe README.TXT docs\KelpFTP.hlp docs\img\logo.bmp'
  PROGRAMS_LINK_DIR="$PROGRAMS\KelpFTP"
}

scenario_subfolders() {
  # Entries in subfolders, the Programs shortcut in a folder of its own, read-only
  # files, and a file the user put in the destination.
  chmod a-w "$(unix_path "$DEST\\README.TXT")" "$(unix_path "$DEST\\docs\\img\\logo.bmp")"
  echo "my notes" > "$(unix_path "$DEST\\notes.txt")"
  run_uninstaller run --key KelpFTP
  expect_exit run 3
  box_said run "$DEST (it still holds files the installation did not make)"
  for f in KelpFTP.exe README.TXT 'docs\KelpFTP.hlp' 'docs\img\logo.bmp' install.log; do expect_gone "$DEST\\$f"; done
  expect_gone "$DEST\\docs"
  [ "$(cat "$(unix_path "$DEST\\notes.txt")")" = "my notes" ] || flag "the user's file changed"
  expect_gone "$PROGRAMS\\KelpFTP"; expect_present "$PROGRAMS"
  restart_windows
  snapshot after
  users_file() {
    match + '^(d Program Files \(x86\)/KelpFTP|f Program Files \(x86\)/KelpFTP/notes\.txt [0-9]+ [0-9a-f]{32})$' \
      "the file the user put in the destination, and the folder that keeps it"
  }
  extra_allowed=users_file
  check_rest_unchanged
}

scenario_other-owner() {
  # A later installation into another folder took over both keys: they stay.
  wine_text reg add "HKLM\\$UNINST" /v UninstallString /t REG_SZ /d 'C:\windows\vezavu.exe D:\Kelp\install.log' /f /reg:32 >/dev/null
  wine_text reg add "HKLM\\$APPPATHS" /ve /t REG_SZ /d 'D:\Kelp\KelpFTP.exe' /f /reg:32 >/dev/null
  run_uninstaller run --command "$command"
  expect_exit run 3
  box_said run "$UNINST (it belongs to another installation of the program)"
  box_said run "$APPPATHS (it names the program of another installation)"
  grep -q 'ftp protocol handler' "$work/run.txt" || flag "the ftp handler is not mentioned"
  expect_gone "$DEST"
  reg32 "HKLM\\$UNINST" | grep -qF 'D:\Kelp\install.log' || flag "the other installation's key went"
  reg32 "HKLM\\$APPPATHS" | grep -qF 'D:\Kelp\KelpFTP.exe' || flag "the other installation's program key went"
}

scenario_no-log() {
  run_uninstaller run --command 'C:\windows\vezavu.exe'
  expect_exit run 1
  box_said run "No installation log was given."
  snapshot after
  snapshots_same installed after
}

if [ "${1:-}" = --list ]; then
  declare -F | sed -n 's/^declare -f scenario_//p'
  exit 0
fi
scenario=$1 vezavu=$2 driver=$3 work=$4
declare -F "scenario_$scenario" >/dev/null || { echo "unknown scenario $scenario" >&2; exit 2; }

rm -rf "$work"; mkdir -p "$work"
harness_session "$work" "$scenario" keep
C=$WINEPREFIX/drive_c
PROGRAMS=$(shell_folder Programs); SENDTO=$(shell_folder SendTo); DESKTOP=$(shell_folder Desktop)
[ -n "$PROGRAMS" ] && [ -n "$SENDTO" ] && [ -n "$DESKTOP" ] || fail "no Shell Folders in the prefix"
ENTRIES='KelpFTP.exe KelpFTP.hlp README.TXT SITES.INI whatsnew.txt'
if declare -F "prepare_$scenario" >/dev/null; then "prepare_$scenario"; fi
snapshot before
simulate_install
snapshot installed
command=$(reg32 "HKLM\\$UNINST" | sed -n 's/^ *UninstallString *REG_SZ *//p')
if [ -n "${QUOTED_COMMAND:-}" ]; then
  [ "$command" = "\"C:\\windows\\vezavu.exe\" $LOG" ] || fail "registered command: $command"
else
  [ "$command" = "C:\\windows\\vezavu.exe $LOG" ] || fail "registered command: $command"
fi
# A session that only ends when we end it: a Wine that starts anew counts as a
# restart, and carries out the removals scheduled for then.
stop_wine
session_start

"scenario_$scenario"
checks_done "uninstaller scenario $scenario"
