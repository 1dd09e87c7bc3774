#!/usr/bin/env bash
# Times fendrel-list --nested on a fat jar of 200 stored jars of 100 entries each against
# listing the same 200 jars one by one (one run for all of them, and one run each), warm, with
# hyperfine, and measures peak memory. Results go to bench/out/nested.md.
# Usage: bench/run_nested.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh bench
cmake --preset release >/dev/null
cmake --build --preset release --target fendrel-list >/dev/null

out=bench/out
jars=$out/nested-jars
mkdir -p "$jars"
list=$PWD/build/release/cli/fendrel-list
if [ ! -f "$out/fat-200.zip" ]; then
  python3 - "$out/fat-200.zip" "$jars" <<'MAKE'
import io, os, sys, zipfile
fat, folder = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(fat, "w", zipfile.ZIP_DEFLATED) as outer:
    for j in range(200):
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as inner:
            for e in range(100):
                inner.writestr(f"com/example/lib{j:03}/Class{e:03}.class", b"\xca\xfe\xba\xbe" * 64)
        data = buffer.getvalue()
        with open(os.path.join(folder, f"lib-{j:03}.zip"), "wb") as f:
            f.write(data)
        info = zipfile.ZipInfo(f"BOOT-INF/lib/lib-{j:03}.jar", date_time=(2024, 1, 2, 3, 4, 6))
        info.compress_type = zipfile.ZIP_STORED
        outer.writestr(info, data)
MAKE
fi
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }
one_by_one() { for jar in "$jars"/*.zip; do "$list" "$jar"; done; }
export -f one_by_one
export list jars
hyperfine -N --warmup 2 --runs 11 --output=null --export-markdown "$out/nested-time.md" \
  -n "fendrel-list --nested fat-200.zip" "$list --nested $out/fat-200.zip" \
  -n "fendrel-list, the 200 jars in one run" "bash -c '$list $jars/*.zip'" \
  -n "fendrel-list, one run a jar" "bash -c one_by_one"
{
  echo "### fendrel-list --nested, a fat jar of 200 stored jars of 100 entries each ($(stat -c %s "$out/fat-200.zip") bytes)"
  echo
  cat "$out/nested-time.md"
  echo
  echo "| Command | Lines | Peak memory (KiB) |"
  echo "|:---|---:|---:|"
  echo "| fendrel-list --nested fat-200.zip | $("$list" --nested "$out/fat-200.zip" | wc -l) | $(peak "$list" --nested "$out/fat-200.zip") |"
  echo "| fendrel-list, the 200 jars in one run | $("$list" "$jars"/*.zip | wc -l) | $(peak "$list" "$jars"/*.zip) |"
  echo
} > "$out/nested.md"
cat "$out/nested.md"
