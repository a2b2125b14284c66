#!/usr/bin/env bash
# Starts the program from the given build.
set -euo pipefail
echo "run: the build is done; there is no program to start yet."
