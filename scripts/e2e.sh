#!/usr/bin/env bash
# Runs the browser tests (node's test runner, Playwright driving Debian's Chromium) against the given build.
set -euo pipefail
cd "$(dirname "$0")/.."
export QM_BUILD_DIR=$(realpath "$1")
mapfile -t tests < <(find e2e -name '*.test.mjs' 2>/dev/null | sort)
if ((${#tests[@]} == 0)); then
    echo "e2e: no browser tests yet"
    exit 0
fi
# Nothing may leave the machine: proxies point at a closed loopback port.
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 ALL_PROXY=http://127.0.0.1:9
export no_proxy=127.0.0.1,localhost
exec node --test --test-concurrency=2 "${tests[@]}"
