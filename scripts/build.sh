#!/usr/bin/env bash
# Configures and builds everything into build/ (programs in build/bin).
# KURANDIS_WERROR=ON makes every compiler warning an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
if [ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKURANDIS_WERROR="${KURANDIS_WERROR:-OFF}"
cmake --build build --parallel "$(nproc)"
