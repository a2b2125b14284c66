#!/usr/bin/env bash
# Starts the program from the given build against the local sign-in provider on 127.0.0.1 (any name signs in).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
# The user's own network settings stay, proxies included (the web view gets them too); only the provider on
# loopback is always reached directly.
user_no_proxy=${no_proxy:-${NO_PROXY:-}}
export no_proxy=${user_no_proxy:+$user_no_proxy,}127.0.0.1,localhost
source scripts/signin_provider.sh
signin_provider_start "$build/run/signin"
trap signin_provider_stop EXIT
status=0
"$build/zelvora-desktop-free/zelvora-desktop-free" || status=$?
exit "$status"
