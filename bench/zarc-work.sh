# Sourced by the zarc benchmarks: $zarc from the first argument (default: the
# native build's), $here, and $work, a temporary directory removed on exit.
here=$(cd "$(dirname "$0")" && pwd)
zarc=${1:-$here/../build/native/zarc}
[ -x "$zarc" ] || { echo "no zarc at $zarc" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
