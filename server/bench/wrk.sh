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

for conns in 100 1000; do
  echo "== GET /health, $conns connections"
  wrk -t1 -c"$conns" -d"$DURATION" --timeout 10s --latency "$BASE/health"
  echo "== GET /api/v1/companies/current (authenticated), $conns connections"
  wrk -t1 -c"$conns" -d"$DURATION" --timeout 10s --latency \
    -H "Authorization: Bearer $TOKEN" -H "X-Company-Id: $COMPANY" \
    "$BASE/api/v1/companies/current"
done
