#!/usr/bin/env bash
# Fails when a C++ or JavaScript file of the repository differs from its formatter's output (`make format` mends it).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror
git ls-files '*.js' '*.mjs' | xargs npx --no-install prettier --check --log-level warn
