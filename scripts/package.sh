#!/usr/bin/env bash
# Builds the Debian package build/zorvan_<version>_amd64.deb: zorvan and
# zorvan-rxsim (stripped), the menu entry, icons, AppStream file and manual
# pages, depending on the libraries the two programs load (dpkg-shlibdeps).
# Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh building packaging >&2
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target zorvan zorvan-rxsim zorvan_manual_pages >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
deb=build/zorvan_${version}_amd64.deb
rm -f "$deb"
(cd build && cpack -G DEB >/dev/null)
[ -f "$deb" ] || { echo "package.sh: cpack made no $deb" >&2; exit 1; }
echo "$deb"
