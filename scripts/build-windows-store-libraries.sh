#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the production store's libraries for the Windows build from Debian's own source packages
# (never prebuilt binaries from elsewhere): SQLite, PostgreSQL's client library libpq, and SOCI
# with its SQLite3 and PostgreSQL back ends, all static, for one mingw-w64 architecture.
#
# Usage: build-windows-store-libraries.sh x86_64|i686
# Prints the folder that holds include/, lib/, share/doc/<source>/copyright (each source package's
# licence notice) and `notices`, which names each library's source package, for the Windows
# package's third-party notices. The folder is
# ${LORVANE_CACHE_HOME:-${XDG_CACHE_HOME:-~/.cache}/lorvane}/windows-store/<architecture>; it is
# rebuilt only when the newest version of one of the source packages changes. The sources come
# through `apt-get source`: the deb-src lines of Debian 12 are added when apt has none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
architecture=${1:-}
case $architecture in
x86_64 | i686) ;;
*)
    echo "usage: $0 x86_64|i686" >&2
    exit 2
    ;;
esac
host=$architecture-w64-mingw32
cache_home=${LORVANE_CACHE_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/lorvane}
target=$cache_home/windows-store/$architecture
sources=(sqlite3 postgresql-15 soci)
as_root=()
((EUID == 0)) || as_root=(sudo)

# apt knows the source packages only with deb-src lines; Debian's images have none.
if ! apt-cache showsrc soci 2>/dev/null | grep -q '^Version:'; then
    "${as_root[@]}" tee /etc/apt/sources.list.d/lorvane-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    "${as_root[@]}" apt-get update -qq -o DPkg::Lock::Timeout=900
fi

# A source package's versions, newest first.
versions_of() {
    apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -u -r -V
}
wanted=""
for source in "${sources[@]}"; do
    newest=$(versions_of "$source" | head -n 1)
    [[ -n $newest ]] || { echo "no source package $source" >&2; exit 1; }
    wanted+="$source=$newest "
done
if [[ -f $target/versions && $(head -n 1 "$target/versions") == "$wanted" ]]; then
    echo "$target"
    exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lorvane-windows-store.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/stage
mkdir -p "$work/src" "$stage/include/libpq" "$stage/lib" "$stage/share/doc"
log=$work/build.log
jobs=$(nproc)
built=""

# The newest version that downloads: a security update's sources can lag behind its binaries.
for source in "${sources[@]}"; do
    fetched=
    for version in $(versions_of "$source"); do
        if (cd "$work/src" && apt-get source -qq --download-only "$source=$version" >>"$log" 2>&1); then
            fetched=$version
            break
        fi
    done
    [[ -n $fetched ]] || { echo "the sources of $source did not download:" >&2; tail "$log" >&2; exit 1; }
    upstream=${fetched#*:}
    upstream=${upstream%-*}
    (cd "$work/src" && dpkg-source --no-check -x "${source}_${fetched#*:}.dsc" "$source" >>"$log" 2>&1)
    mkdir -p "$stage/share/doc/$source"
    cp "$work/src/$source/debian/copyright" "$stage/share/doc/$source/copyright"
    built+="$source=$fetched "
done
fail() {
    echo "building $1 for $host failed; the end of its log:" >&2
    tail -n 30 "$log" >&2
    exit 1
}

echo "Building SQLite for $host" >&2
# The amalgamation sqlite3.c is made by the source tree's own tools on this machine, then
# compiled for Windows: the same C file on every platform.
mkdir "$work/sqlite-native"
(cd "$work/sqlite-native" && "$work/src/sqlite3/configure" --disable-tcl --disable-readline &&
    make -j"$jobs" sqlite3.c) >>"$log" 2>&1 || fail SQLite
"$host-gcc-posix" -O2 -DSQLITE_THREADSAFE=1 -c "$work/sqlite-native/sqlite3.c" \
    -o "$work/sqlite3.o" >>"$log" 2>&1 || fail SQLite
"$host-ar" rcs "$stage/lib/libsqlite3.a" "$work/sqlite3.o"
cp "$work/sqlite-native/sqlite3.h" "$stage/include/"

echo "Building libpq for $host" >&2
postgresql=$work/src/postgresql-15
mkdir "$work/libpq"
(cd "$work/libpq" && "$postgresql/configure" --host="$host" CC="$host-gcc-posix" \
    --without-readline --without-zlib --without-icu --without-openssl --without-ldap \
    --without-gssapi && make -C src/interfaces/libpq -j"$jobs") >>"$log" 2>&1 || fail libpq
# On Windows the library's build makes libpq.dll with an import library; the static library is
# made here from the same objects, with the common and port code it needs beside it.
# libpq brings its own small pthread functions for Windows (pthread-win32.c, over its own types);
# linked beside winpthreads they would clash with it, so inside libpq they are renamed.
(cd "$work/libpq/src/interfaces/libpq" &&
    "$host-nm" pthread-win32.o | awk '$2 == "T" { print $3 }' |
    sed 's/^\(_*\)pthread_\(.*\)$/& \1pq_pthread_\2/' >"$work/pthread-renames" &&
    objects=$(ls ./*.o | grep -v -e '/win32ver') &&
    for object in $objects; do "$host-objcopy" --redefine-syms="$work/pthread-renames" "$object"; done &&
    "$host-ar" rcs "$stage/lib/libpq.a" $objects) >>"$log" 2>&1 || fail libpq
cp "$work/libpq/src/common/libpgcommon_shlib.a" "$stage/lib/libpgcommon.a"
cp "$work/libpq/src/port/libpgport_shlib.a" "$stage/lib/libpgport.a"
cp "$postgresql/src/interfaces/libpq/libpq-fe.h" "$postgresql/src/interfaces/libpq/libpq-events.h" \
    "$postgresql/src/include/postgres_ext.h" "$work/libpq/src/include/pg_config_ext.h" \
    "$stage/include/"
cp "$postgresql/src/include/libpq/libpq-fs.h" "$stage/include/libpq/"

echo "Building SOCI for $host" >&2
mkdir "$work/soci"
(cd "$work/soci" && cmake "$work/src/soci" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows/$host.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DSOCI_SHARED=OFF -DSOCI_STATIC=ON -DSOCI_TESTS=OFF \
    -DWITH_BOOST=OFF -DSOCI_CXX11=ON -DWITH_SQLITE3=ON -DWITH_POSTGRESQL=ON -DWITH_MYSQL=OFF \
    -DWITH_ODBC=OFF -DWITH_ORACLE=OFF -DWITH_FIREBIRD=OFF -DWITH_DB2=OFF \
    -DSQLITE3_INCLUDE_DIR="$stage/include" -DSQLITE3_LIBRARY="$stage/lib/libsqlite3.a" \
    -DPOSTGRESQL_INCLUDE_DIR="$stage/include" -DPOSTGRESQL_LIBRARY="$stage/lib/libpq.a" &&
    ninja -j"$jobs" && ninja install) >>"$log" 2>&1 || fail SOCI

# Which source package each library comes from, for the third-party notices of the programs that
# link them (cmake/windows/MakeThirdPartyNotices.cmake).
{
    echo "lib/libsqlite3.a sqlite3"
    for library in libpq.a libpgcommon.a libpgport.a; do echo "lib/$library postgresql-15"; done
    for library in "$stage"/lib/libsoci_*.a; do echo "lib/$(basename "$library") soci"; done
} >"$stage/notices"
# The first line is what was asked for (compared on the next run), the second what was built.
printf '%s\n%s\n' "$wanted" "$built" >"$stage/versions"
mkdir -p "$(dirname "$target")"
rm -rf "$target.old"
[[ ! -e $target ]] || mv "$target" "$target.old"
mv "$stage" "$target"
rm -rf "$target.old"
echo "$target"
