#!/usr/bin/env bash
# Installs the dependencies, checks the includes between the folders of src/, builds and runs
# every test (offscreen, no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/check-includes
./scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
