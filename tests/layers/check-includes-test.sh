#!/usr/bin/env bash
# Runs scripts/check-includes on made-up source trees and checks what it says.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree of three layers: base (0), frame (2), two windows folders (5).
make_tree() {
  local tree=$work/$1
  mkdir -p "$tree/scripts" "$tree/src/base" "$tree/src/frame" "$tree/src/cards" "$tree/src/visits"
  cp "$script" "$tree/scripts/check-includes"
  cat > "$tree/src/CMakeLists.txt" <<'CMAKE'
kurandis_layer(base RANK 0 LINKS Qt6::Core)
kurandis_layer(frame RANK 2 LINKS kurandis_base)
kurandis_subsystem(cards)
kurandis_subsystem(visits)
CMAKE
  printf '#include "base/B.h"\n' > "$tree/src/frame/F.cpp"
  printf '#include "frame/F.h"\n#include <QtCore/QString>\n' > "$tree/src/cards/C.cpp"
  printf '#include "frame/F.h"\n#include "base/B.h"\n' > "$tree/src/visits/V.cpp"
  printf '#include "base/B.h"\n#include "cards/C.h"\n' > "$tree/src/main.cpp"
  echo "$tree"
}

expect() { # name, expected exit code, text the output must hold (or empty)
  local name=$1 code=$2 text=$3 tree=$work/$1 output rc
  output=$("$tree/scripts/check-includes" 2>&1); rc=$?
  if [ "$rc" -ne "$code" ]; then
    echo "FAIL $name: exit $rc, expected $code"; echo "$output"; failures=$((failures + 1)); return
  fi
  if [ -n "$text" ] && ! grep -qF -- "$text" <<<"$output"; then
    echo "FAIL $name: no \"$text\" in"; echo "$output"; failures=$((failures + 1)); return
  fi
  echo "PASS $name"
}

make_tree downward >/dev/null
expect downward 0 ""

tree=$(make_tree upward)
printf '#include "base/B.h"\n\n#include "cards/Card.h"\n' > "$tree/src/frame/F.cpp"
expect upward 1 "src/frame/F.cpp:3: frame (layer 2) includes cards (layer 5): against the layers"

tree=$(make_tree sideways)
printf '#include "frame/F.h"\n#include "visits/Wizyta.h"\n' > "$tree/src/cards/C.cpp"
expect sideways 1 "src/cards/C.cpp:2: cards (layer 5) includes visits (layer 5)"

tree=$(make_tree cycle)
printf '#include "frame/F.h"\n' > "$tree/src/base/B.h"
expect cycle 1 "cycle between folders: "

tree=$(make_tree unknown)
mkdir -p "$tree/src/backup"
printf '#include "frame/F.h"\n' > "$tree/src/backup/Backup.cpp"
expect unknown 1 "src/backup/Backup.cpp:1: folder backup is no layer"

# The real tree keeps to its layers.
"$script" >/dev/null 2>&1 && echo "PASS real tree" || { echo "FAIL real tree"; "$script"; failures=$((failures + 1)); }

exit $((failures > 0))
