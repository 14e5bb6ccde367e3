#!/usr/bin/env bash
# Configures the project in the given folder and builds the targets named, or everything when none
# is named:
#   build.sh <folder> [--target <target>]... [cmake options...]
# RelWithDebInfo unless the options name another build type. Every script gives a folder the same
# options, whichever targets it asks for, so that one script's build does not undo another's.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=$1
shift
targets=()
options=()
while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then
        targets+=(--target "$2")
        shift 2
    else
        options+=("$1")
        shift
    fi
done
# A new folder is configured for Ninja when it is installed; an existing one keeps its generator.
generator=()
if [ ! -f "$root/$folder/CMakeCache.txt" ] && command -v ninja > /dev/null; then
    generator=(-G Ninja)
fi
cmake -S "$root" -B "$root/$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" \
    > "$root/$folder.configure.log" || { cat "$root/$folder.configure.log"; exit 1; }
cmake --build "$root/$folder" -j"$(nproc)" "${targets[@]}"
