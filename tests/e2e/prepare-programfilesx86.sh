# The 64-bit view's Program Files is the (x86) folder too, so even the x86_64
# build installs under a path with blanks and parentheses.
"$loader" reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion' /v ProgramFilesDir /t REG_SZ \
  /d 'C:\Program Files (x86)' /f /reg:64 >/dev/null 2>&1 || { echo "cannot set ProgramFilesDir" >&2; exit 1; }
