#!/bin/bash
# A measurement, not a test: the peak resident memory of the download engine fetching fifteen
# 300 MB pictures at 15 threads from a loopback server, and whether it still finishes them when
# its address space is limited with ulimit -v 2000000.
#   tests/reliability/big_pictures_memory.sh [RUNNER]
# RUNNER defaults to the default preset's hostile_case_runner. Needs python3 and 9 GB of space
# under the temporary folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
runner=${1:-build/default/tests/reliability/hostile_case_runner}
work=$(mktemp -d)
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/site/pic"
head -c 300000000 /dev/zero > "$work/site/pic/big.jpg"
python3 -u -m http.server --bind 127.0.0.1 --directory "$work/site" 0 > "$work/server.log" 2>&1 &
server=$!
until port=$(grep -o 'port [0-9]*' "$work/server.log" | cut -d' ' -f2) && [ -n "$port" ]; do
    sleep 0.1
done
urls=()
for i in $(seq 1 15); do
    urls+=("http://127.0.0.1:$port/pic/big.jpg?$i")
done

run() {
    rm -rf "$work/scratch" && mkdir -p "$work/scratch"
    "$runner" "$work/scratch" "http://127.0.0.1:$port" --threads 15 pictures "${urls[@]}" \
        > "$work/out.log" 2>&1 && status=0 || status=$?
    done=$(grep -c $'^row \xe5\xae\x8c\xe6\x88\x90' "$work/out.log" || true)
    failed=$(grep -c $'^row \xe5\xa4\xb1\xe8\xb4\xa5' "$work/out.log" || true)
    peak=$(sed -n 's/^peak-kib //p' "$work/out.log")
    echo "$1: exit status $status, $done done, $failed failed, peak resident ${peak:-?} KiB"
}
run "no limit"
(ulimit -v 2000000 && run "ulimit -v 2000000")
