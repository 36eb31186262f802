#!/usr/bin/env bash
# Configures and builds one build folder: build/ by default (gcc), build-asan/ with "asan"
# (clang, so that both compilers keep the tree warning-free).
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-release}"
case "$kind" in
  release) dir=build; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DDANFE_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "uso: $0 [release|asan]" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
