#!/usr/bin/env bash
# run-scenario.sh SCENARIO SETUP_EXE DRIVER_EXE SETRES_EXE ARTIFACT_DIR
# One end-to-end scenario of the installer, as the driver declares it (--plan):
# a fresh Wine prefix and an X display of its own (harness.sh), the scenario's
# preparation, the real Setup.exe started in it with the driver walking it, then
# the scenario's checks in the prefix; screenshots become PNGs.
set -uo pipefail
scenario=$1 setup=$2 driver=$3 setres=$4 artifacts=$5
# Absolute: the scenario runs in the prefix's own directory.
setup=$(realpath "$setup") driver=$(realpath "$driver") setres=$(realpath "$setres") artifacts=$(realpath -m "$artifacts")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"
# shellcheck source=harness.sh
source "$here/harness.sh"

harness_session "$(mktemp -d "${TMPDIR:-/tmp}/kelp-e2e-$scenario.XXXXXX")" "$scenario"

# Wine has no Times New Roman; the metric-compatible Liberation Serif stands in.
# Written before the session's first program reads the registry files.
cat >>"$WINEPREFIX/user.reg" <<'REG'

[Software\\Wine\\Fonts\\Replacements] 1700000000
"Times New Roman"="Liberation Serif"
REG
# KELP_E2E_DPI=144 runs the scenario at 150 % (layout must not clip there either).
if [ -n "${KELP_E2E_DPI:-}" ]; then
  sed -i "s/^\"LogPixels\"=dword:.*/\"LogPixels\"=dword:$(printf %08x "$KELP_E2E_DPI")/" \
    "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg"
fi

# The native zarc and the payload, for steps that expand or repack it.
build=$(dirname "$setup")
if [ -z "${KELP_ZARC:-}" ]; then
  for z in "$build/../host-zarc/zarc" "$build/host-zarc/zarc" "$(command -v zarc || true)"; do
    [ -n "$z" ] && [ -x "$z" ] && { KELP_ZARC=$(realpath "$z"); break; }
  done
fi
export KELP_ZARC KELP_PAYLOAD=$build/product/payload.zarc

dir=$WINEPREFIX/drive_c/setup
mkdir -p "$dir" "$work/shots"
cp "$setup" "$dir/Setup.exe"
cp "$driver" "$dir/kelp_e2e_driver.exe"
cp "$setres" "$dir/kelp_setres.exe"
cd "$dir"

# The scenario's steps, as its declaration in the driver names them.
# Into a file: Wine's services, started with this first program of the session,
# keep what they inherit open for as long as the session lasts.
"$loader" kelp_e2e_driver.exe --plan "$scenario" </dev/null >"$work/plan.txt" 2>&1 ||
  { cat "$work/plan.txt" >&2; echo "no plan for scenario $scenario" >&2; exit 1; }
plan=$(tr -d '\r' <"$work/plan.txt")
prepare=() verify=()
while read -r when step; do
  case $when in
    prepare) prepare+=("$step") ;;
    verify) verify+=("$step") ;;
    "") ;;
    *) echo "unreadable plan line: $when $step" >&2; exit 1 ;;
  esac
done <<<"$plan"
# A step is a call of one of the harness's functions.
for step in "${prepare[@]}" "${verify[@]}"; do
  declare -F "${step%% *}" >/dev/null || { echo "the harness has no step ${step%% *}" >&2; exit 1; }
done

# The preparation meets the prefix as Windows starts it (drives, files), and the
# installer starts in the session that lasts until the checks are done.
stop_wine
arg=
for step in "${prepare[@]}"; do eval "$step"; done
stop_wine
session_start

"$loader" Setup.exe >"$work/setup.log" 2>&1 &
spid=$!
"$loader" kelp_e2e_driver.exe "$scenario" "Z:$(echo "$work/shots" | tr / '\\')" $arg
rc=$?

# The installer must end by itself once the scenario has closed it.
for _ in $(seq 200); do kill -0 "$spid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$spid" 2>/dev/null; then
  echo "Setup.exe did not end" >&2
  rc=1
else
  wait "$spid"; src=$?
  if [ "$rc" = 0 ] && [ "$src" != 0 ]; then echo "Setup.exe exit code $src" >&2; rc=1; fi
fi

# What a scenario leaves behind is checked in its prefix before it goes away
# (once: the run at 150 % checks the layout alone).
export KELP_RESOLVED=$work/shots/resolved.txt
if [ "$rc" = 0 ] && [ -z "${KELP_E2E_DPI:-}" ]; then
  for step in "${verify[@]}"; do (eval "$step") || rc=1; done
fi

mkdir -p "$artifacts"
# What Wine printed for the installer, kept when a scenario fails.
[ "$rc" = 0 ] || cp "$work/setup.log" "$artifacts/$scenario${KELP_E2E_DPI:+-${KELP_E2E_DPI}dpi}-setup.log" 2>/dev/null
for bmp in "$work"/shots/*.bmp; do
  [ -e "$bmp" ] || continue
  convert "$bmp" "$artifacts/$scenario${KELP_E2E_DPI:+-${KELP_E2E_DPI}dpi}-$(basename "${bmp%.bmp}").png"
done
exit "$rc"
