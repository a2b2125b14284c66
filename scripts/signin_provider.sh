#!/usr/bin/env bash
# The local sign-in provider for `make run`, to be sourced:
#   source scripts/signin_provider.sh
#   signin_provider_start <state folder>   # starts it, exports ZELVORA_OAUTH_SETTINGS and ZELVORA_TOKEN_KEYS
#   signin_provider_stop
# Ports: QM_PROVIDER_PORT (8470) for the provider, QM_REDIRECT_PORTS (8471,8472) for the program's redirect server.
# Any name signs in; the same name is the same user on every run.

signin_provider_start() {
    local state=$1
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    mkdir -p -m 0700 "$state"
    rm -f "$state/oauth_settings" "$state/token_keys"
    node "$root/e2e/provider/serve.mjs" --port "${QM_PROVIDER_PORT:-8470}" \
        --redirect-ports "${QM_REDIRECT_PORTS:-8471,8472}" --state "$state" >"$state/provider.log" 2>&1 &
    SIGNIN_PROVIDER_PID=$!
    local _
    for _ in $(seq 200); do
        if grep -q '"ready"' "$state/provider.log" 2>/dev/null; then
            export ZELVORA_OAUTH_SETTINGS ZELVORA_TOKEN_KEYS
            ZELVORA_OAUTH_SETTINGS=$(cat "$state/oauth_settings")
            ZELVORA_TOKEN_KEYS=$(cat "$state/token_keys")
            return 0
        fi
        if ! kill -0 "$SIGNIN_PROVIDER_PID" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    echo "signin provider: did not start; see $state/provider.log" >&2
    signin_provider_stop
    return 1
}

signin_provider_stop() {
    if [[ -n "${SIGNIN_PROVIDER_PID:-}" ]]; then
        kill "$SIGNIN_PROVIDER_PID" 2>/dev/null || true
        wait "$SIGNIN_PROVIDER_PID" 2>/dev/null || true
        unset SIGNIN_PROVIDER_PID
    fi
}
