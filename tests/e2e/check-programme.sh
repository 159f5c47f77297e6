#!/usr/bin/env bash
# check-programme.sh SETUP_EXE: the uninstall scenario's check, on C:\Programme.
exec "$(dirname "${BASH_SOURCE[0]}")/check-uninstall.sh" "$@"
