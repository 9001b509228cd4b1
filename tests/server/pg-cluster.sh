#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL cluster: initdb (as the postgres user when
# run as root) in a new temporary folder, the server listening only on a Unix socket in that
# folder (no TCP), roles alice and bob and a database "plinth" owned by alice. The command
# gets PLINTH_PG_SOCKET (the socket folder), PLINTH_PG_BIN (the server's programs) and
# PLINTH_PG_RESTART (a program that restarts the server, for tests of a restart); the
# cluster is stopped and removed when it ends. The packaged clusters are never touched.
# Exits 77 (skipped) when PostgreSQL's server programs are missing, except under CI.
set -euo pipefail

bindir=""
if command -v pg_config >/dev/null 2>&1 && [ -x "$(pg_config --bindir)/initdb" ]; then
  bindir=$(pg_config --bindir)
else
  for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/initdb" ] && bindir=$d
  done
fi
if [ -z "$bindir" ]; then
  echo "pg-cluster: PostgreSQL server programs (initdb, pg_ctl) not found: the server tests are skipped (Debian: postgresql)" >&2
  if [ "${CI:-}" = "true" ]; then exit 1; fi
  exit 77
fi

# A short folder: the socket's path must stay under 107 bytes.
dir=$(mktemp -d /tmp/plinth-pg.XXXXXX)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$dir"
  as_owner=(runuser -u postgres --)
fi
stop() {
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' INT TERM HUP

"${as_owner[@]}" "$bindir/initdb" -D "$dir/data" --auth=trust --username=postgres -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
  { cat "$dir/initdb.log" >&2; exit 1; }
"${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -w -t 30 -l "$dir/server.log" \
  -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off" start >/dev/null ||
  { cat "$dir/server.log" >&2; exit 1; }
psql=("$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -U postgres -d postgres)
"${psql[@]}" -c "CREATE ROLE alice LOGIN" -c "CREATE ROLE bob LOGIN" \
  -c "CREATE DATABASE plinth OWNER alice" -c "CREATE DATABASE other OWNER alice" >/dev/null
"${psql[@]}" -d plinth -c "GRANT ALL ON SCHEMA public TO bob;" >/dev/null

# A fast restart: the server ends every connection, then comes back on the same socket.
printf '#!/bin/sh\nexec %s "%s/pg_ctl" -D "%s/data" -w -t 30 -m fast -l "%s/server.log" restart >/dev/null\n' \
  "${as_owner[*]}" "$bindir" "$dir" "$dir" >"$dir/restart"
chmod 755 "$dir/restart"

export PLINTH_PG_SOCKET="$dir" PLINTH_PG_BIN="$bindir" PLINTH_PG_RESTART="$dir/restart"
set +e
"$@"
status=$?
set -e
if [ "$status" -ne 0 ] && [ -f "$dir/server.log" ]; then
  echo "pg-cluster: the server's log ends:" >&2
  tail -n 20 "$dir/server.log" >&2
fi
exit "$status"
