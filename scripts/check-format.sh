#!/usr/bin/env bash
# Fails, listing them, when C++ files differ from what clang-format 14 makes of them with the
# repository's .clang-format. Other versions format differently, so only 14 is used.
set -euo pipefail
cd "$(dirname "$0")/.."
cf="${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}"
if [ -z "$cf" ] || ! "$cf" --version | grep -q "version 14\."; then
    echo "check-format: needs clang-format 14 (Debian 12: clang-format)" >&2
    exit 2
fi

unformatted=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue
    "$cf" --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check-format: not formatted (fix with clang-format-14 -i FILE...):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "check-format: all formatted"
