#!/usr/bin/env bash
# Builds the linux-bench preset and runs the KXExt call benchmark on a
# private Xvfb display.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
cmake --preset linux-bench >/dev/null
cmake --build --preset linux-bench -j2 --target kxext_call_bench
exec "$top/tests/functional/with_xvfb.sh" "$top/build-bench/bench/kxext_call_bench" "$@"
