# Sourced by scripts and tests that run Windows programs under Wine.
#   wine_display          makes sure DISPLAY points at an X server (starts Xvfb if none)
#   wine_private_display  starts an Xvfb of its own with a window manager, exports DISPLAY,
#                         KELP_XVFB_PID and KELP_WM_PID
#   wine_window_oracle DIR  answers the test drivers' questions about the window manager's
#                         stacking; exports KELP_WM_DIR and KELP_ORACLE_PID
#   wine_select_loader    sets $loader to the Wine loader that works on this host
#   wine_loader           prints it
#   wine_template         makes the template prefix once (~15 s), prints its path
#   wine_fresh DIR        copies the template into DIR and exports WINEPREFIX=DIR
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree=d;mshtml=d;winemenubuilder.exe=d"}
KELP_WINE_ROOT=${KELP_WINE_ROOT:-${TMPDIR:-/tmp}/kelp-wine}

wine_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n=${KELP_XVFB_DISPLAY:-97}
  export DISPLAY=:$n
  if ! xdpyinfo >/dev/null 2>&1; then
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  fi
}

# Some kernels refuse 32-bit binaries, and then Wine's 32-bit loader cannot start
# even for 64-bit programs: only the 64-bit loader works there. KELP_WINE_64_ONLY=1
# makes a machine that runs both behave as one of those, to try that kind here.
wine_can_run_32() {
  [ "${KELP_WINE_64_ONLY:-0}" != 1 ] && [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

# Sets $loader to the Wine loader that works on this host, and exports WINELOADER
# where that is the 64-bit one, for the programs Wine starts itself.
wine_select_loader() {
  if wine_can_run_32 || [ ! -x /usr/lib/wine/wine64 ]; then
    loader=wine
  else
    export WINELOADER=/usr/lib/wine/wine64
    loader=/usr/lib/wine/wine64
  fi
}

wine_loader() {
  local loader
  wine_select_loader
  echo "$loader"
}

wine_template() {
  local t=$KELP_WINE_ROOT/template
  mkdir -p "$KELP_WINE_ROOT"
  # One maker at a time; a template without a Windows directory is made again.
  (
    flock 9
    if [ ! -f "$t/.ready" ] || [ ! -d "$t/drive_c/windows" ]; then
      rm -rf "$t"; mkdir -p "$t"
      WINEPREFIX=$t "$(wine_loader)" wineboot -i >/dev/null 2>&1 || true
      WINEPREFIX=$t wineserver -w || true
      if [ -d "$t/drive_c/windows" ]; then touch "$t/.ready"; else echo "wine-env: cannot make a Wine prefix" >&2; fi
    fi
  ) 9>"$KELP_WINE_ROOT/template.lock"
  echo "$t"
}

wine_fresh() {
  local dir=$1 t
  t=$(wine_template)
  rm -rf "$dir"; mkdir -p "$(dirname "$dir")"
  cp -a "$t" "$dir"
  rm -f "$dir/.ready"
  # Wine links the user's Desktop, Documents, ... to $HOME, which every prefix
  # would share: each prefix gets folders of its own, and $HOME stays untouched.
  local l
  for l in "$dir"/drive_c/users/*/*; do
    if [ -L "$l" ]; then rm "$l" && mkdir "$l"; fi
  done
  export WINEPREFIX=$dir
}

# A window manager on $DISPLAY, as a user's desktop has one: it decides stacking,
# always-on-top and focus, which a bare X server leaves to the order of mapping.
# Sets KELP_WM_PID.
wine_window_manager() {
  KELP_WM_PID=
  command -v openbox >/dev/null || { echo "no window manager (openbox) installed" >&2; return 1; }
  local log try _
  log=$(mktemp "${TMPDIR:-/tmp}/kelp-openbox.XXXXXX")
  # Tried a few times: a window manager that loses a race at its start exits at once.
  for try in 1 2 3; do
    openbox --sm-disable >"$log" 2>&1 &
    KELP_WM_PID=$!
    for _ in $(seq 400); do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        rm -f "$log"
        return 0
      fi
      kill -0 "$KELP_WM_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill "$KELP_WM_PID" 2>/dev/null
  done
  echo "the window manager did not start on $DISPLAY:" >&2
  cat "$log" >&2
  rm -f "$log"
  KELP_WM_PID=
  return 1
}

# A display no other program shares, so nothing else lands in screenshots, with
# a window manager on it. Exports DISPLAY, KELP_XVFB_PID and KELP_WM_PID; the
# window manager ends with the X server.
wine_private_display() {
  KELP_XVFB_PID=
  # The server picks a free display number itself and tells it once it is ready:
  # scenarios started side by side can never end up on the same display.
  local fd_file
  fd_file=$(mktemp "${TMPDIR:-/tmp}/kelp-xvfb.XXXXXX")
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$fd_file" >/dev/null 2>&1 &
  KELP_XVFB_PID=$!
  local _ n=
  for _ in $(seq 200); do
    n=$(tr -dc 0-9 <"$fd_file")
    [ -n "$n" ] && break
    kill -0 "$KELP_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$fd_file"
  if [ -z "$n" ]; then
    kill "$KELP_XVFB_PID" 2>/dev/null; KELP_XVFB_PID=
    echo "no X display" >&2
    return 1
  fi
  export DISPLAY=:$n
  wine_window_manager
}

# The test drivers run inside Wine and cannot ask the X server themselves which
# window the user sees in front: for every file ask-N a driver puts in DIR, this
# writes answer-N with the window manager's client stacking (bottom to top) and
# its active window, as X window ids.
wine_window_oracle() {
  local dir=$1
  mkdir -p "$dir"
  (
    while :; do
      for f in "$dir"/ask-*; do
        [ -e "$f" ] || continue
        n=${f##*/ask-}
        xprop -root _NET_CLIENT_LIST_STACKING _NET_ACTIVE_WINDOW >"$dir/.answer-$n" 2>&1
        rm -f "$f"
        mv "$dir/.answer-$n" "$dir/answer-$n"
      done
      sleep 0.02
    done
  ) </dev/null >/dev/null 2>&1 &
  KELP_ORACLE_PID=$!
  export KELP_WM_DIR="Z:${dir//\//\\}"
}
