#!/usr/bin/env bash
# Installs every Debian package the build, the program and its tests need;
# with "packaging", also what scripts/package.sh and its checks need.
# Safe to run again: packages already present are skipped by apt.
# postgresql: the server programs (initdb, pg_ctl under /usr/lib/postgresql/*/bin,
# pg_trgm among them) and the system user "postgres" that the tests run their
# throwaway server as when they run as root.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-psql libqt6svg6
  postgresql
  libsqlite3-dev sqlite3
  libsodium-dev
  libarchive-dev
  libicu-dev
  libbenchmark-dev
  fonts-liberation fonts-dejavu-core
  xvfb xauth
  poppler-utils
  clang libclang-rt-14-dev
)
if [ "${1:-}" = packaging ]; then
  # CPack's DEB generator, dpkg-shlibdeps, the package and metainfo checks,
  # and the renderer of the icon's PNG sizes (packaging/icons/render.sh).
  packages+=(dpkg-dev file lintian appstream desktop-file-utils librsvg2-bin)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
