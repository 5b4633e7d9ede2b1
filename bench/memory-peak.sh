#!/usr/bin/env bash
# Peak resident size of streaming conversion and detection, and of the
# one-call conversions, from 1 MiB to 1 GiB of input:
#
#   bench/memory-peak.sh BUILD_DIR [largest MiB, default 1024]
#
# Streaming `palvo encode`, `palvo decode` and `palvo detect` (without
# --convert) must stay flat; a one-call conversion must peak at no more
# than its input plus its size bound plus a constant. Each run is its own
# process, since a peak only grows within one. Needs GNU time.
set -eu # no pipefail: the generator "yes" ends on SIGPIPE
build=${1:?usage: bench/memory-peak.sh BUILD_DIR [largest MiB]}
largest=${2:-1024}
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
