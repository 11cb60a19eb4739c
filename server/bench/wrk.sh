#!/usr/bin/env bash
# Load test of lumeno-server with wrk on loopback: GET /health and an authenticated
# GET /api/v1/companies/current, at 100 and 1,000 keep-alive connections.
# Usage: server/bench/wrk.sh [DATABASE_URL]   (default: SQLite in a fresh temporary folder)
# Needs a Release build in build/ (bash scripts/build.sh). Prints wrk's report for each run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BIN="${LUMENO_SERVER_BIN:-$ROOT/build/server/lumeno-server}"
DURATION="${WRK_DURATION:-10s}"
DATA=$(mktemp -d /tmp/lumeno-bench.XXXXXX)
ARGS=(--port 0 --address 127.0.0.1 --data-dir "$DATA" --otp-cooldown 0)
[ $# -gt 0 ] && ARGS+=(--database "$1")

"$BIN" "${ARGS[@]}" >"$DATA/server.log" 2>&1 &
PID=$!
trap 'kill $PID 2>/dev/null; wait $PID 2>/dev/null; rm -rf "$DATA"' EXIT
for _ in $(seq 1 100); do
  grep -q 'listening on' "$DATA/server.log" && break
  sleep 0.1
done
PORT=$(grep -o 'listening on http://[0-9.]*:[0-9]*' "$DATA/server.log" | grep -o '[0-9]*$')
BASE="http://127.0.0.1:$PORT"
json() { python3 -c "import json,sys; print(json.load(sys.stdin)$1)"; }

curl -fsS -X POST "$BASE/api/v1/auth/send-otp" -d '{"phoneNumber":"0241234567"}' >/dev/null
CODE=$(grep -o 'code is [0-9]*' "$DATA/outbox.jsonl" | tail -1 | grep -o '[0-9]*$')
TOKEN=$(curl -fsS -X POST "$BASE/api/v1/auth/verify-otp" \
  -d "{\"phoneNumber\":\"0241234567\",\"otpCode\":\"$CODE\"}" | json '["data"]["accessToken"]')
COMPANY=$(curl -fsS -X POST "$BASE/api/v1/companies" -H "Authorization: Bearer $TOKEN" \
  -d '{"name":"Benchmark Traders"}' | json '["data"]["id"]')

# The service's own CPU time (user + system, clock ticks) so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$PID/stat"; }
TICK_US=$((1000000 / $(getconf CLK_TCK)))

# Runs wrk, then prints the service's CPU time per answered request: on a machine shared with
# other work, requests per second fall, but this stays put; 2 cores / (CPU per request) bounds
# the throughput of an idle machine.
run() {
  local before after out requests
  before=$(cpu_ticks)
  out=$(wrk -t1 -c"$1" -d"$DURATION" --timeout 10s --latency "${@:2}")
  after=$(cpu_ticks)
  echo "$out"
  requests=$(echo "$out" | awk '/requests in/ {print $1}')
  echo "service CPU per request: $(( (after - before) * TICK_US / requests )) us"
}

for conns in 100 1000; do
  echo "== GET /health, $conns connections"
  run "$conns" "$BASE/health"
  echo "== GET /api/v1/companies/current (authenticated), $conns connections"
  run "$conns" -H "Authorization: Bearer $TOKEN" -H "X-Company-Id: $COMPANY" \
    "$BASE/api/v1/companies/current"
done
