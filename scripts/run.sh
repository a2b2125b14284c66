#!/usr/bin/env bash
# Starts the program from the given build against the local sign-in provider on 127.0.0.1 (any name signs in).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
# Nothing may leave the machine: proxies point at a closed loopback port (the web view gets them too).
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 ALL_PROXY=http://127.0.0.1:9
export no_proxy=127.0.0.1,localhost
source scripts/signin_provider.sh
signin_provider_start "$build/run/signin"
trap signin_provider_stop EXIT
status=0
"$build/zelvora-desktop-free/zelvora-desktop-free" || status=$?
exit "$status"
