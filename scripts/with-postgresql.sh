#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the given command with a throwaway PostgreSQL server: a new cluster in a temporary folder,
# listening on a free port on 127.0.0.1 only, with a random password. The command finds it in
# LORVANE_TEST_POSTGRESQL (a postgresql:// URL without the password) and PGPASSWORD, and in
# LORVANE_TEST_POSTGRESQL_CONTROL a script that stops (`stop`) and starts again (`start`) the same
# server on the same port, for tests of a server restart. The server is stopped and its folder
# removed when the command ends, also when it fails or is interrupted.
# Without a PostgreSQL server installed the command runs alone (its PostgreSQL tests skip).
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [[ -z $bin || ! -x $bin/initdb ]]; then
    echo "with-postgresql: no PostgreSQL server installed; its tests are skipped" >&2
    exec "$@"
fi

folder=$(mktemp -d "${TMPDIR:-/tmp}/lorvane-postgresql.XXXXXX")
# initdb and the server refuse to run as root: as root they run as the package's postgres user.
as_owner=()
if ((EUID == 0)); then
    chown postgres "$folder"
    as_owner=(runuser -u postgres --)
fi
stop() {
    "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -m fast -t 30 stop >/dev/null 2>&1 || true
    rm -rf "$folder"
}
trap stop EXIT

password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
printf '%s\n' "$password" >"$folder/password"
[[ ${#as_owner[@]} -eq 0 ]] || chown postgres "$folder/password"
"${as_owner[@]}" "$bin/initdb" -D "$folder/data" -U postgres -A scram-sha-256 \
    --pwfile="$folder/password" -E UTF8 --locale=C.UTF-8 -N >"$folder/initdb.log" 2>&1 ||
    { cat "$folder/initdb.log" >&2; exit 1; }
rm -f "$folder/password"

port=
for attempt in {1..10}; do
    candidate=$((20000 + RANDOM % 40000))
    if "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 30 start \
        -o "-c listen_addresses=127.0.0.1 -p $candidate -k $folder -c fsync=off" >/dev/null 2>&1; then
        port=$candidate
        break
    fi
done
if [[ -z $port ]]; then
    echo "with-postgresql: the server did not start:" >&2
    cat "$folder/server.log" >&2 || true
    exit 1
fi

control=$folder/control
{
    echo '#!/usr/bin/env bash'
    echo '# SPDX-License-Identifier: Apache-2.0'
    echo "# stop | start: the throwaway server of with-postgresql.sh, on port $port."
    echo 'set -euo pipefail'
    printf 'case $1 in\n'
    printf 'stop) %s %q -D %q -m fast -t 30 -w stop >/dev/null ;;\n' \
        "${as_owner[*]}" "$bin/pg_ctl" "$folder/data"
    printf 'start) %s %q -D %q -l %q -w -t 30 start -o %q >/dev/null ;;\n' \
        "${as_owner[*]}" "$bin/pg_ctl" "$folder/data" "$folder/server.log" \
        "-c listen_addresses=127.0.0.1 -p $port -k $folder -c fsync=off"
    echo 'esac'
} >"$control"
chmod +x "$control"
export LORVANE_TEST_POSTGRESQL_CONTROL=$control
export LORVANE_TEST_POSTGRESQL="postgresql://postgres@127.0.0.1:$port/postgres"
export PGPASSWORD=$password
status=0
"$@" || status=$?
exit "$status"
