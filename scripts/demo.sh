#!/usr/bin/env bash
# Installs the dependencies, builds, creates a demo installation (once; an existing
# one is used as it is) and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh

demo="${KURANDIS_DEMO_DIR:-$HOME/.local/share/kurandis-demo}"
# The demo keeps its own paths file, so a real installation's paths stay untouched.
export XDG_CONFIG_HOME="$demo/config"
if [ ! -f "$demo/gabinet/ordanis.ini" ]; then
  mkdir -p "$XDG_CONFIG_HOME"
  # The installer prints the first administrator password, never the database
  # password; the paths file it may replace is the demo's own.
  build/bin/kurandis-install --replace-paths "$demo/gabinet"
fi
echo "Instalacja demonstracyjna: $demo/gabinet (wydruki otwierają się w podglądzie wydruku)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/kurandis
else
  echo "Brak ekranu: program startuje pod Xvfb (xvfb-run)."
  exec xvfb-run -a build/bin/kurandis
fi
