#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build (then its install and
# its Debian package), then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh

# The print tests print for real on a PDF queue; here they may not skip for want of one.
source scripts/cups.sh
cups_start
# The server tests run against a throwaway PostgreSQL cluster (see scripts/postgres.sh).
source scripts/postgres.sh
trap 'cups_stop; postgres_stop' EXIT
postgres_start
export DANFE_REQUIRE_CUPS=1

status=0
for kind in release asan; do
  scripts/build.sh "$kind"
  echo "== testes ($kind)"
  ctest --preset "$kind" --parallel "$(nproc)" || status=1
  # What an admin installs: the release build under a prefix and as a Debian package.
  if [ "$kind" = release ]; then scripts/package-test.sh build || status=1; fi
done
exit "$status"
