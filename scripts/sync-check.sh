#!/usr/bin/env bash
# Runs the randomized multi-device sync checker (web/checker/) against the built lumeno-server.
#   scripts/sync-check.sh                     short form: a few seconds of work per store
#   scripts/sync-check.sh --long              long form: 10,000 operations, 50 service kills, 4 devices
#   scripts/sync-check.sh --seed N            replays seed N (with the same --operations/--kills)
# Options: --store sqlite|postgres|both (default: sqlite, plus PostgreSQL when
# LUMENO_TEST_PG_URL is set; "postgres" without it starts a throw-away server), --operations N,
# --kills N, --clients N. Prints one summary line per store; a failing run prints its seed.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SEED="" OPERATIONS=150 KILLS=2 CLIENTS=3 STORE=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) SEED="$2"; shift 2 ;;
    --operations) OPERATIONS="$2"; shift 2 ;;
    --kills) KILLS="$2"; shift 2 ;;
    --clients) CLIENTS="$2"; shift 2 ;;
    --store) STORE="$2"; shift 2 ;;
    --long) OPERATIONS=10000; KILLS=50; CLIENTS=4; shift ;;
    *) die "unknown option $1 (see the head of $0)" ;;
  esac
done
for value in "$OPERATIONS" "$KILLS" "$CLIENTS" ${SEED:+"$SEED"}; do
  [[ "$value" =~ ^[0-9]+$ ]] || die "numbers only: $value"
done
[ -n "$SEED" ] || SEED=$(( $(date +%s%N) % 1000000000 ))

STORES="sqlite${LUMENO_TEST_PG_URL:+,postgres}"
case "$STORE" in
  "") ;;
  sqlite) STORES=sqlite ;;
  postgres|both)
    STORES=$([ "$STORE" = both ] && echo sqlite,postgres || echo postgres)
    if [ -z "${LUMENO_TEST_PG_URL:-}" ]; then
      # shellcheck source=scripts/test-services.sh
      source "$ROOT/scripts/test-services.sh"
      start_postgres
      trap stop_postgres EXIT
    fi ;;
  *) die "--store is sqlite, postgres or both" ;;
esac

[ -x "$BUILD_DIR/server/lumeno-server" ] || die "build the service first (scripts/build.sh)"
log "sync checker: seed $SEED, $OPERATIONS operations, $KILLS kills, $CLIENTS clients on $STORES"
cd "$ROOT/web" && LUMENO_CHECK_SEED="$SEED" LUMENO_CHECK_OPERATIONS="$OPERATIONS" \
  LUMENO_CHECK_KILLS="$KILLS" LUMENO_CHECK_CLIENTS="$CLIENTS" LUMENO_CHECK_STORES="$STORES" \
  npx vitest run --config checker/vitest.config.ts
