#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, run and test; does nothing when
# they are all present.  Non-interactive and safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config dpkg-dev lintian
  clang libclang-rt-14-dev
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libpq-dev libgl-dev
  libzint-dev libgtest-dev libgmock-dev libharfbuzz-dev libdeflate-dev libpng-dev libjpeg62-turbo-dev libexpat1-dev
  fonts-liberation fonts-dejavu-core
  poppler-utils zbar-tools qpdf xvfb xauth sqlite3
  cups cups-client printer-driver-cups-pdf libcups2-dev
  postgresql-15
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Instalando: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi
