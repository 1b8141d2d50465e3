#!/usr/bin/env bash
# Installs what is missing, builds the program, and opens the editor, maximised, on the default
# scene the game opens in the editor mode. Needs an X display (the view draws through GLX);
# arguments go to the program (e.g. --quit-after-frames 60 --screenshot view.png).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target zeltadesigner
export GDK_BACKEND="${GDK_BACKEND:-x11}"
exec build/default/zeltadesigner "$@"
