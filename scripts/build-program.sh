#!/usr/bin/env bash
# Builds the program as a user runs it, in build-program: optimised, and a new compiler's warnings do
# not stop it. A folder of its own, apart from the test builds (build, build-sanitize), so that
# neither the run nor the test command rebuilds the other's.
#   build-program.sh [target...]      (default: CorvoGUI, the program)
# Only the targets named are built, with the same options whichever they are.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
targets=()
for target in "${@:-CorvoGUI}"; do
    targets+=(--target "$target")
done
bash "$root/scripts/build.sh" build-program "${targets[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCORVO_WERROR=OFF -DCORVO_ASSERTIONS=OFF
