#!/usr/bin/env bash
# CheckExports.sh LIBRARY SYMBOLS — the library exports its C interface alone:
# every symbol it defines for others is a uc_ function under the version node
# of its SONAME (UPDATECHECKER_0 for libupdatechecker.so.0), and the Debian
# package's symbols file SYMBOLS names exactly those, so that a host's package
# depends on the library's version that brought what it calls.
set -euo pipefail
library=$1
symbols=$2
fail() {
    echo "CheckExports: $*" >&2
    exit 1
}

soname=$(readelf -dW "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
[[ $soname =~ ^libupdatechecker\.so\.([0-9]+)$ ]] || fail "$library has the SONAME '$soname'"
node=UPDATECHECKER_${BASH_REMATCH[1]}

# nm names a default version with @@; the node itself is an absolute symbol.
mapfile -t exported < <(nm -D --defined-only --format=posix "$library" | cut -d' ' -f1 | sort)
((${#exported[@]} > 1)) || fail "$library exports nothing"
others=()
for symbol in "${exported[@]}"; do
    [[ $symbol == "$node" || $symbol =~ ^uc_[a-z0-9_]+@@${node}$ ]] || others+=("$symbol")
done
((${#others[@]} == 0)) || fail "$library exports what is not its C interface under $node:
$(printf '  %s\n' "${others[@]}")"
echo "$soname exports ${#exported[@]} symbols, each uc_ under $node"

# The symbols file lists the node as name@node, and each function so.
listed=$(sed -n 's/^ \([^ ]*\) .*/\1/p' "$symbols" | sort)
expected=$(printf '%s\n' "${exported[@]}" | sed "s/@@/@/; s/^${node}\$/${node}@${node}/" | sort)
[[ $(head -n1 "$symbols") == "$soname "* ]] || fail "$symbols is not the symbols file of $soname"
[[ $listed == "$expected" ]] || fail "$symbols does not list what $soname exports (< listed, > exported):
$(diff <(echo "$listed") <(echo "$expected") | grep '^[<>]')"
echo "$symbols lists every exported symbol"
