#!/bin/sh
# Our LZH and LH5 codecs on real files, each timed in turn with its peer in the same
# run: encoding next to gzip -6, decoding next to lhasa reading our own stream as the
# one member of an -lh1- (LZH) or -lh5- (LH5) archive. Prints MB/s of plain bytes per
# CPU second (medians) for both, and "x peer": the peer's time over ours, so above 1
# means ours is faster; "size" is coded bytes over plain bytes. The targets are judged on the real files (text, pe, elf,
# random; bench/real_corpus.py); the generated ones (gen-text, gen-exe) are extra rows.
#
# usage: bench/compare.sh [BUILD_DIR] [RUNS]   (BUILD_DIR configured with -DKELP_BENCH=ON)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/native}
runs=${2:-5}
tool=$build/bench/kelp_codec_tool
[ -x "$tool" ] || { echo "build kelp_codec_tool first: cmake -DKELP_BENCH=ON ... && ninja kelp_codec_tool" >&2; exit 2; }
command -v lhasa >/dev/null || { echo "lhasa is missing (scripts/deps.sh installs it)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/real_corpus.py" "$work/real" >/dev/null
python3 "$here/make_corpus.py" "$work/gen" >/dev/null

# row FILE CODEC DIRECTION PEER SIZE CODED 'OURS' 'PEER'
row() {
    t=$(python3 "$here/run_paired.py" "$runs" "$7" "$8")
    echo "$t" | awk -v f="$1" -v c="$2" -v d="$3" -v p="$4" -v s="$5" -v z="$6" '{
        printf "%-9s %-4s %-7s %8.1f %-10s %8.1f %7.2f %7.3f\n", f, c, d, s / 1e6 / $1, p, s / 1e6 / $2, $3, z / s }'
}

printf "%-9s %-4s %-7s %8s %-10s %8s %7s %7s\n" file codec dir "MB/s" peer "MB/s" "x peer" size
for f in text pe elf random gen-text gen-exe; do
    case $f in gen-*) in=$work/gen/${f#gen-} ;; *) in=$work/real/$f ;; esac
    size=$(wc -c <"$in")
    for m in lzh lh5; do
        "$tool" compress $m "$in" "$work/$f.$m"
        "$tool" expand $m "$work/$f.$m" "$work/$f.$m.out" "$size"
        cmp -s "$work/$f.$m.out" "$in" || echo "$m did not restore $f" >&2
    done
    python3 "$here/lha_wrap.py" -lh1- "$work/$f.lzh" "$in" "$work/$f.lh1.lzh"
    python3 "$here/lha_wrap.py" -lh5- "$work/$f.lh5" "$in" "$work/$f.lh5.lzh"
    lhasa pq "$work/$f.lh1.lzh" | cmp -s - "$in" || echo "lhasa did not restore $f (-lh1-)" >&2
    lhasa pq "$work/$f.lh5.lzh" | cmp -s - "$in" || echo "lhasa did not restore $f (-lh5-)" >&2
    gzip6="sh -c 'exec gzip -6 -c \"$in\" >/dev/null'"
    row $f lzh encode gzip-6 "$size" "$(wc -c <"$work/$f.lzh")" "$tool compress lzh '$in' /dev/null" "$gzip6"
    row $f lh5 encode gzip-6 "$size" "$(wc -c <"$work/$f.lh5")" "$tool compress lh5 '$in' /dev/null" "$gzip6"
    row $f lzh decode lhasa-lh1 "$size" "$(wc -c <"$work/$f.lzh")" \
        "$tool expand lzh '$work/$f.lzh' /dev/null $size" "sh -c 'exec lhasa pq \"$work/$f.lh1.lzh\" >/dev/null'"
    row $f lh5 decode lhasa-lh5 "$size" "$(wc -c <"$work/$f.lh5")" \
        "$tool expand lh5 '$work/$f.lh5' /dev/null $size" "sh -c 'exec lhasa pq \"$work/$f.lh5.lzh\" >/dev/null'"
done
