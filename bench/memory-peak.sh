#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
# Peak resident size of streaming conversion and detection, and of the
# one-call conversions, from 1 MiB to 1 GiB of input; then of header
# decoding with charset names of 1 MiB each:
#
#   bench/memory-peak.sh BUILD_DIR [largest MiB, default 1024] [names, default 10000]
#
# Streaming `palvo encode`, `palvo decode` and `palvo detect` (without
# --convert) must stay flat; a one-call conversion must peak at no more
# than its input plus its size bound plus a constant. `palvo header decode`
# given that many distinct names must peak within 64 MiB of the same run
# with one name repeated: whatever the charset tables keep of a name must
# not add up. 10,000 names are 10 GiB through a pipe, a minute or two; a
# count of 0 leaves the row out. Each run is its own process, since a peak
# only grows within one. Needs GNU time and python3.
set -eu # no pipefail: the generator "yes" ends on SIGPIPE
build=${1:?usage: bench/memory-peak.sh BUILD_DIR [largest MiB] [names]}
largest=${2:-1024}
names=${3:-10000}
palvo=$build/tools/palvo/palvo
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

peak() { # command..., stdin from the caller: prints the peak in KiB
    /usr/bin/time -f %M -o "$scratch/rss" "$@" >/dev/null
    cat "$scratch/rss"
}
text() { # MiB: mixed Latin-1 text in UTF-8, generated on the fly
    yes 'Grüße aus Köln, ça va? Déjà vu, naïve façade.' | head -c $(($1 << 20))
}
longNames() { # count distinct(0|1): lines "=?u<1 MiB of dashes>tf-8?q?x?=",
    # a spelling of "utf-8" that Qt's loose matching resolves; distinct ones
    # differ in their number of dashes
    python3 -c '
import sys
count, distinct = int(sys.argv[1]), sys.argv[2] == "1"
out = sys.stdout.buffer
try:
    for i in range(count):
        out.write(b"=?u" + b"-" * ((1 << 20) + (i if distinct else 0)) + b"tf-8?q?x?=\n")
    out.flush()
except BrokenPipeError:
    pass
' "$1" "$2"
}

printf '%-8s %14s %14s %14s %14s\n' MiB "encode KiB" "decode KiB" "detect KiB" "detect(cp) KiB"
for ((mib = 1; mib <= largest; mib *= 4)); do
    e=$(text $mib | peak "$palvo" encode base64)
    d=$(text $mib | base64 | peak "$palvo" decode base64)
    t=$(text $mib | peak "$palvo" detect)
    c=$(text $mib | iconv -f UTF-8 -t ISO-8859-1 | peak "$palvo" detect --group "western european")
    printf '%-8s %14s %14s %14s %14s\n' $mib "$e" "$d" "$t" "$c"
done

echo
echo "One call (peak MiB; input + bound in the counters):"
for ((mib = 1; mib <= largest; mib *= 4)); do
    for form in OneCallEncode/base64 OneCallDecode/base64 OneCallEncode/quoted_printable; do
        "$build/bench/bench_onecall" --benchmark_filter="$form/$((mib << 20))/" 2>/dev/null \
            | grep '^BM_' | sed -E 's/ +[0-9.]+ ms +[0-9.]+ ms +1 / /'
    done
done

[ "$names" -gt 0 ] || exit 0
echo
echo "palvo header decode, $names charset names of 1 MiB (peak KiB):"
# Under a cap on the address space: a library that keeps every name would
# otherwise take the machine's memory, 10 GiB and more.
cap=$((4 << 20))
capped() { # command..., stdin from the caller: the peak in KiB, or nothing
    (ulimit -v $cap && /usr/bin/time -f %M -o "$scratch/rss" "$@" >/dev/null 2>&1) \
        && tail -n 1 "$scratch/rss" || true
}
one=$(longNames "$names" 0 | capped "$palvo" header decode)
distinct=$(longNames "$names" 1 | capped "$palvo" header decode)
printf '%-16s %14s\n' "one name" "${one:-over 4 GiB}" "distinct names" "${distinct:-over 4 GiB}"
if [ -n "$one" ] && [ -n "$distinct" ]; then
    printf '%-16s %14s (target: at most 65536)\n' "difference" $((distinct - one))
fi
