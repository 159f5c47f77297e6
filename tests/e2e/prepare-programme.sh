# A localised Windows: Program Files is C:\Programme, in both registry views.
# The uninstall scenario's one Wine session starts here, before reg.exe would
# start one that ends too early.
wineserver -p600
mkdir -p "$WINEPREFIX/drive_c/Programme"
for view in /reg:32 /reg:64; do
  "$loader" reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion' /v ProgramFilesDir /t REG_SZ \
    /d 'C:\Programme' /f "$view" >/dev/null 2>&1 || { echo "cannot set ProgramFilesDir ($view)" >&2; exit 1; }
done
# Then the uninstall scenario's own preparation: its snapshot includes the above.
# shellcheck source=prepare-uninstall.sh
source "$here/prepare-uninstall.sh"
