#!/usr/bin/env bash
# check-programfilesx86.sh SETUP_EXE: the default installation's check.
exec "$(dirname "${BASH_SOURCE[0]}")/check-missing.sh" "$@"
