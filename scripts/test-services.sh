# Services the test suites need, started for one test run and stopped after it. Source it.
# Exports LUMENO_TEST_PG_URL for the storage and HTTP tests that run against PostgreSQL.

PG_DIR=""
PG_PORT=""

free_port() {
  node -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})'
}

pg_bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [ -n "$dir" ] || die "PostgreSQL server binaries not found (apt package postgresql)"
  echo "$dir"
}

start_postgres() {
  local bin
  bin=$(pg_bin)
  PG_PORT="${LUMENO_TEST_PG_PORT:-$(free_port)}"
  PG_DIR=$(mktemp -d /tmp/lumeno-pg.XXXXXX)
  chown postgres:postgres "$PG_DIR" 2>/dev/null || true
  local run_as=()
  [ "$(id -u)" -eq 0 ] && run_as=(runuser -u postgres --)
  "${run_as[@]}" "$bin/initdb" -D "$PG_DIR/data" -U lumeno --auth=trust -E UTF8 >"$PG_DIR/initdb.log" 2>&1 \
    || { cat "$PG_DIR/initdb.log" >&2; die "initdb failed"; }
  "${run_as[@]}" "$bin/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 60 \
    -o "-p $PG_PORT -k $PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null \
    || { cat "$PG_DIR/server.log" >&2; die "PostgreSQL did not start"; }
  "${run_as[@]}" "$bin/createdb" -h 127.0.0.1 -p "$PG_PORT" -U lumeno lumeno_test
  export LUMENO_TEST_PG_URL="postgresql://lumeno@127.0.0.1:$PG_PORT/lumeno_test"
  log "PostgreSQL for tests at $LUMENO_TEST_PG_URL"
}

stop_postgres() {
  [ -n "$PG_DIR" ] || return 0
  local run_as=()
  [ "$(id -u)" -eq 0 ] && run_as=(runuser -u postgres --)
  "${run_as[@]}" "$(pg_bin)/pg_ctl" -D "$PG_DIR/data" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR"
  PG_DIR=""
}

start_test_services() { start_postgres; }
stop_test_services() { stop_postgres; }
