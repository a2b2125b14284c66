#!/usr/bin/env bash
# Runs a command inside a private D-Bus session whose Secret Service is a keyring daemon of its own, unlocked, with
# its files in a scratch folder that is removed afterwards. The command sees QM_TEST_SECRET_SERVICE=1.
set -euo pipefail

if [[ -z "${QM_SECRET_SESSION_SCRATCH:-}" ]]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p -m 0700 "$scratch/data" "$scratch/config" "$scratch/run"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS QM_SECRET_SESSION_SCRATCH="$scratch" \
        HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
        XDG_RUNTIME_DIR="$scratch/run" dbus-run-session -- "$0" "$@" || status=$?
    exit "$status"
fi

# Inside the session: start the keyring, wait until it owns the Secret Service name, run the command.
printf 'session-password' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
keyring=$!
trap 'kill "$keyring" 2>/dev/null || true; wait "$keyring" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
        break
    fi
    sleep 0.05
done
QM_TEST_SECRET_SERVICE=1 "$@"
