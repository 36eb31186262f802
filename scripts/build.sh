#!/usr/bin/env bash
# Configures and builds one build folder through its preset (CMakePresets.json): "release"
# (gcc, build/) by default, "asan" (clang with AddressSanitizer and UndefinedBehaviorSanitizer,
# build-asan/), so that both compilers keep the tree warning-free.
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-release}"
case "$kind" in
  release | asan) ;;
  *) echo "uso: $0 [release|asan]" >&2; exit 2 ;;
esac

cmake --preset "$kind" >/dev/null
cmake --build --preset "$kind" --parallel "$(nproc)"
