#!/usr/bin/env bash
# Installs what is missing, builds the program (only it: no test or benchmark) and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build-program.sh"
exec bash "$root/scripts/start-program.sh" "$root/build-program/CorvoGUI/CorvoGUI"
