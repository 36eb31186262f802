#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server tests.  Source this file, then call
# postgres_start before the tests and postgres_stop after them.  The cluster lives in a
# temporary folder, listens only on a Unix socket in that folder (no TCP port) and is stopped
# by its data folder, so that no other server on the machine is touched.  The server refuses
# to run as root: as root it runs as the postgres system user.
# postgres_start exports DANFE_TEST_POSTGRES, the URI of the cluster's "postgres" database
# for its superuser, and DANFE_TEST_POSTGRES_USER / DANFE_TEST_POSTGRES_PASSWORD, a role
# that must give its password (the other roles are trusted on the socket).

postgres_dir=""
postgres_bin=/usr/lib/postgresql/15/bin

postgres_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# Statements come on stdin, so that no password shows in a command line.
postgres_sql() {
  "$postgres_bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$postgres_dir" -U postgres -d postgres
}

postgres_start() {
  postgres_dir="$(mktemp -d /tmp/danfe-pg.XXXXXX)"
  [ "$(id -u)" -ne 0 ] || chown postgres: "$postgres_dir"
  postgres_as_owner "$postgres_bin/initdb" -A trust -U postgres -E UTF8 --locale=C.UTF-8 \
    -D "$postgres_dir/data" >"$postgres_dir/initdb.log" ||
    { echo "initdb falhou (veja $postgres_dir/initdb.log)" >&2; return 1; }
  # Nothing here outlives the run: no need to wait for the disk.
  postgres_as_owner "$postgres_bin/pg_ctl" -D "$postgres_dir/data" -l "$postgres_dir/server.log" -w \
    -o "-k $postgres_dir -c listen_addresses='' -c fsync=off -c full_page_writes=off" start \
    >/dev/null || { echo "o servidor PostgreSQL não iniciou" >&2; return 1; }
  local password
  password="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
  postgres_sql <<<"CREATE ROLE danfe_senha LOGIN CREATEDB PASSWORD '$password'" || return 1
  # That one role must give its password on the socket; the line goes before the trust lines.
  postgres_as_owner sed -i '0,/^local/s//local all danfe_senha scram-sha-256\nlocal/' \
    "$postgres_dir/data/pg_hba.conf"
  postgres_as_owner "$postgres_bin/pg_ctl" -D "$postgres_dir/data" reload >/dev/null
  export DANFE_TEST_POSTGRES="postgresql://postgres@/postgres?host=$postgres_dir"
  export DANFE_TEST_POSTGRES_USER=danfe_senha
  export DANFE_TEST_POSTGRES_PASSWORD="$password"
  echo "== PostgreSQL pronto em $postgres_dir"
}

postgres_stop() {
  [ -n "$postgres_dir" ] || return 0
  postgres_as_owner "$postgres_bin/pg_ctl" -D "$postgres_dir/data" -m fast -w stop >/dev/null || true
  rm -rf "$postgres_dir"
  postgres_dir=""
}
