#!/usr/bin/env bash
# The newcomer's run: installs what is missing, builds, makes the demo database and prints
# the demo DANFE to out/danfe-demo.pdf; with a display it then opens the main window on the
# same invoice.  Usage: scripts/run.sh [link]
set -euo pipefail
cd "$(dirname "$0")/.."

link="${1:-1}"
scripts/bootstrap.sh
scripts/build.sh release

mkdir -p out
database="$PWD/out/demo.db"
rm -f "$database"
build/bin/danfe-demo-db "$database"
build/bin/danfe-pdf "$database;$link;5.20.001" out/danfe-demo.pdf
echo "DANFE de demonstração (nota de link $link): $PWD/out/danfe-demo.pdf"

if [ -n "${DISPLAY:-}" ]; then
  build/bin/danfe "$database;$link;5.20.001"
fi
