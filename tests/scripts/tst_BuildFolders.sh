#!/usr/bin/env bash
# Each build folder is built with one set of options, whichever script builds it, so that running
# one command after another (the tests, then the program) rebuilds only what changed; the README
# names every folder. The scripts run on a copy, with what installs, builds, starts or tests
# replaced by a record of the build folder and its options.
#   tst_BuildFolders.sh <source folder>
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/bin"
cp "$source"/scripts/*.sh "$work/root/scripts/"
printf '#!/usr/bin/env bash\nexit 0\n' > "$work/root/scripts/install-deps.sh"
printf '#!/usr/bin/env bash\nexit 0\n' > "$work/root/scripts/start-program.sh"
cat > "$work/root/scripts/build.sh" <<'STUB'
#!/usr/bin/env bash
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=$1
shift
mkdir -p "$root/$folder"
echo "$folder $*" >> "$root/builds"
STUB
for tool in ctest xvfb-run; do
    printf '#!/bin/sh\nexit 1\n' > "$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done

for script in run-tests.sh run-program.sh take-screenshots.sh run-tsan.sh run-program.sh run-tests.sh; do
    PATH="$work/bin:$PATH" bash "$work/root/scripts/$script" > "$work/output" 2>&1 < /dev/null
    if ! grep -q . "$work/root/builds" 2> /dev/null; then
        echo "FAIL: $script built nothing"
        cat "$work/output"
        exit 1
    fi
done

status=0
for folder in $(cut -d' ' -f1 "$work/root/builds" | sort -u); do
    sets=$(awk -v f="$folder" '$1 == f' "$work/root/builds" | sort -u)
    if [ "$(printf '%s\n' "$sets" | wc -l)" -ne 1 ]; then
        echo "FAIL: $folder is built with different options:"
        printf '%s\n' "$sets"
        status=1
    fi
    if ! grep -q "\`$folder\`\|\`$folder/" "$source/README.md"; then
        echo "FAIL: the README does not name the build folder $folder"
        status=1
    fi
done
[ $status -eq 0 ] && echo "PASS: $(cut -d' ' -f1 "$work/root/builds" | sort -u | tr '\n' ' ')"
exit $status
