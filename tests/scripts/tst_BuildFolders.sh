#!/usr/bin/env bash
# Each build folder is configured with one set of options, whichever script builds it and whichever
# targets it asks for, so that running one command after another (the tests, then the program)
# rebuilds only what changed; the README names every folder. The run command builds only the
# program, in build-program, and starts that build; the screenshot command builds there each tool it
# runs. The scripts run on a copy, with what installs, builds, starts, tests or takes screenshots
# replaced by a record of what it was asked for.
#   tst_BuildFolders.sh <source folder>
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/bin"
root=$(cd "$work/root" && pwd)
cp "$source"/scripts/*.sh "$root/scripts/"
printf '#!/usr/bin/env bash\nexit 0\n' > "$root/scripts/install-deps.sh"
# The program and arguments start-program.sh is given, one a line.
cat > "$root/scripts/start-program.sh" <<'STUB'
#!/usr/bin/env bash
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
printf '%s\n' "$@" > "$root/started"
STUB
# Each build: the folder with its options in builds, the folder with its targets in targets.
cat > "$root/scripts/build.sh" <<'STUB'
#!/usr/bin/env bash
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=$1
shift
targets=()
options=()
while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then
        targets+=("$2")
        shift 2
    else
        options+=("$1")
        shift
    fi
done
mkdir -p "$root/$folder"
echo "$folder ${options[*]}" >> "$root/builds"
echo "$folder ${targets[*]:-(everything)}" >> "$root/targets"
STUB
printf '#!/bin/sh\nexit 1\n' > "$work/bin/ctest"
# The program xvfb-run is to run, in ran; it leaves the screenshots the script collects.
cat > "$work/bin/xvfb-run" <<'STUB'
#!/usr/bin/env bash
while [ "$1" = -a ] || [ "$1" = -s ]; do
    [ "$1" = -s ] && shift
    shift
done
echo "$1" >> "$(dirname "$0")/../ran"
mkdir -p "$2"
for shot in Faders Low Mid High SaveDialog RecallDialog ReplaceQuestion ErrorDialog Notice; do
    : > "$2/$shot.png"
done
STUB
chmod +x "$work/bin/ctest" "$work/bin/xvfb-run"

status=0
program="$root/build-program/CorvoGUI/CorvoGUI"
for script in run-tests.sh run-program.sh take-screenshots.sh run-tsan.sh run-program.sh run-tests.sh; do
    rm -f "$root/targets" "$root/started" "$work/ran"
    PATH="$work/bin:$PATH" bash "$root/scripts/$script" > "$work/output" 2>&1 < /dev/null
    if ! grep -q . "$root/targets" 2> /dev/null; then
        echo "FAIL: $script built nothing"
        cat "$work/output"
        exit 1
    fi
    case $script in
    run-program.sh)
        if [ "$(cat "$root/targets")" != "build-program CorvoGUI" ]; then
            echo "FAIL: run-program.sh builds other than the program alone in build-program:"
            cat "$root/targets"
            status=1
        fi
        if [ "$(cat "$root/started" 2> /dev/null)" != "$program" ]; then
            echo "FAIL: run-program.sh starts not $program but:"
            cat "$root/started" 2> /dev/null || echo "(nothing)"
            status=1
        fi
        ;;
    take-screenshots.sh)
        if ! grep -q . "$work/ran" 2> /dev/null; then
            echo "FAIL: take-screenshots.sh ran no tool"
            cat "$work/output"
            status=1
        fi
        while IFS= read -r tool; do
            folder=${tool#"$root/"}
            folder=${folder%%/*}
            if ! awk -v f="$folder" -v t="${tool##*/}" \
                '$1 == f { for (i = 2; i <= NF; ++i) if ($i == t || $i == "(everything)") found = 1 }
                 END { exit !found }' "$root/targets"; then
                echo "FAIL: take-screenshots.sh runs $tool, which it does not build:"
                cat "$root/targets"
                status=1
            fi
        done < <(sort -u "$work/ran" 2> /dev/null)
        ;;
    esac
done

for folder in $(cut -d' ' -f1 "$root/builds" | sort -u); do
    sets=$(awk -v f="$folder" '$1 == f' "$root/builds" | sort -u)
    if [ "$(printf '%s\n' "$sets" | wc -l)" -ne 1 ]; then
        echo "FAIL: $folder is configured with different options:"
        printf '%s\n' "$sets"
        status=1
    fi
    if ! grep -q "\`$folder\`\|\`$folder/" "$source/README.md"; then
        echo "FAIL: the README does not name the build folder $folder"
        status=1
    fi
done
[ $status -eq 0 ] && echo "PASS: $(cut -d' ' -f1 "$root/builds" | sort -u | tr '\n' ' ')"
exit $status
