#!/usr/bin/env bash
# Builds the program as a user runs it, in build-program: optimised, and a new compiler's warnings do
# not stop it. A folder of its own, apart from the test builds (build, build-sanitize), so that
# neither the run nor the test command rebuilds the other's.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/build.sh" build-program -DCMAKE_BUILD_TYPE=Release -DCORVO_WERROR=OFF -DCORVO_ASSERTIONS=OFF
