#!/usr/bin/env bash
# `cmake --install` lays out a game that runs from its prefix: the installed binary, started from
# elsewhere with no content setting, checks the installed content (and not the source checkout's:
# a scene added to the installed build list only is what it reports on).
# Usage: install_check.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
content="$prefix/share/nightward/content"
[ -x "$prefix/bin/nightward" ] || { echo "no bin/nightward in the prefix"; exit 1; }
[ -f "$content/build.json" ] || { echo "no content/build.json in the prefix"; exit 1; }
[ -f "$content/fonts/LiberationSans-Regular.ttf" ] || { echo "the font does not ship with the content"; exit 1; }
python3 - "$content/build.json" <<'PY'
import json, sys
path = sys.argv[1]
doc = json.load(open(path))
doc["scenes"].append("OnlyInstalled")
json.dump(doc, open(path, "w"))
PY
cd /
set +e
out="$(env -u NIGHTWARD_CONTENT NIGHTWARD_STORE=:memory: "$prefix/bin/nightward" check 2>&1)"
set -e
if ! grep -q "OnlyInstalled" <<<"$out"; then
  echo "the installed binary did not read the installed content:"
  echo "$out" | tail -n 5
  exit 1
fi
echo "installed game reads its own content"
