#!/usr/bin/env bash
# Builds the Debian package build-package/package/kurandis_<version>_<arch>.deb
# (CPack, from the install rules in cmake/Install.cmake), with Debian's
# hardening flags, and prints its path. Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh packaging

build="${KURANDIS_PACKAGE_BUILD:-build-package}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi

# The flags every Debian package is built with (optimisation, fortify, stack
# protector, relro and now).
CXXFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

# Only the commands are built: the package needs no test, benchmark or fuzzer,
# and "cpack" then installs without building everything first.
cmake -S . -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKURANDIS_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "$@"
cmake --build "$build" --parallel "${KURANDIS_JOBS:-$(nproc)}" --target kurandis_package_contents
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/package/kurandis_*.deb
