#!/usr/bin/env bash
# Installs the Debian and npm packages the build and the tests need; does nothing when all are present.
set -euo pipefail
cd "$(dirname "$0")/.."

debian_packages=(
    build-essential cmake ninja-build pkg-config git ccache clang-format
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev libsqlitecpp-dev sqlite3
    libicu-dev
    libyaml-cpp-dev nlohmann-json3-dev libfmt-dev libhowardhinnant-date-dev
    libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libre2-dev libpng-dev
    libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev
    gnome-keyring dbus-daemon dbus-bin dbus-x11 xvfb xauth openbox xdotool x11-utils imagemagick librsvg2-bin
    python3-gi gir1.2-atspi-2.0 at-spi2-core
    chromium fonts-dejavu-core fonts-noto-color-emoji nodejs npm
)

missing=()
for package in "${debian_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
# Node.js may come from elsewhere than Debian; only its absence matters.
if command -v node >/dev/null && command -v npm >/dev/null; then
    filtered=()
    for package in "${missing[@]}"; do
        [[ "$package" == nodejs || "$package" == npm ]] || filtered+=("$package")
    done
    missing=("${filtered[@]}")
fi

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locked test packages run on Node.js 18, Debian 12's own (oidc-provider 9 and playwright-core 1.62 need 20:
# package.json keeps below them). A Node.js from elsewhere may be older: say so here, not in a failed provider
# start or browser test much later.
if ! node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 18 ? 0 : 1)'; then
    echo "setup: Node.js $(node --version) is too old; the browser tests and the local sign-in provider need 18 or newer" >&2
    exit 1
fi

# npm ci only when the lock file changed since the last install.
stamp=node_modules/.package-lock.sha256
wanted=$(sha256sum package-lock.json | cut -d' ' -f1)
if [[ ! -f $stamp || $(cat "$stamp") != "$wanted" ]]; then
    echo "setup: npm ci"
    npm ci --no-audit --no-fund
    echo "$wanted" >"$stamp"
fi
