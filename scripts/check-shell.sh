#!/usr/bin/env bash
# check-shell.sh: shellcheck over every shell script of the tree (those named
# *.sh and those whose first line starts a shell), following the files they
# source; a warning or an error fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts=()
while IFS= read -r -d '' file; do
  case $file in
    *.sh) scripts+=("$file") ;;
    *) head -n 1 "$file" | grep -qE '^#!(/usr)?/bin/(env )?(ba|da)?sh\b' && scripts+=("$file") ;;
  esac
done < <(git ls-files -z)
shellcheck -x -S warning "${scripts[@]}"
echo "check-shell.sh: ${#scripts[@]} scripts, no warning"
