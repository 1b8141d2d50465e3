#!/usr/bin/env bash
# Installs what is missing, builds the program, and runs it on our sample data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target zeltadesigner
exec build/default/zeltadesigner "$@"
