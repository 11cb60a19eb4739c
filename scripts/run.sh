#!/usr/bin/env bash
# Sets up, builds and runs Lumeno: the service on SQLite (data in ~/.local/share/lumeno-server
# unless LUMENO_DATA_DIR says otherwise) plus the desktop window; with no display, the client is
# served for a browser instead.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"

HOST_BIN="$BUILD_DIR/desktop/lumeno-desktop"
SERVER_BIN="$BUILD_DIR/server/lumeno-server"
PIDS=()
cleanup() { for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT INT TERM

if [ -x "$SERVER_BIN" ]; then
  export LUMENO_DATA_DIR="${LUMENO_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/lumeno-server}"
  export LUMENO_WEB_ROOT="${LUMENO_WEB_ROOT:-$ROOT/web/dist}"
  mkdir -p "$LUMENO_DATA_DIR"
  SERVICE_URL="http://localhost:${LUMENO_PORT:-5019}"
  log "service: $SERVICE_URL (data in $LUMENO_DATA_DIR; sign-in codes are printed below)"
  "$SERVER_BIN" &
  PIDS+=($!)
  # Wait until the service answers, so the window never opens on a service that is not there.
  for _ in $(seq 1 100); do
    curl -fsS "$SERVICE_URL/health" >/dev/null 2>&1 && break
    kill -0 "${PIDS[0]}" 2>/dev/null || die "the service did not start (is port ${LUMENO_PORT:-5019} in use? set LUMENO_PORT)"
    sleep 0.1
  done
fi

if have_display && [ -x "$HOST_BIN" ]; then
  log "desktop: starting $HOST_BIN"
  "$HOST_BIN"
elif [ -x "$SERVER_BIN" ]; then
  log "No display found: open http://localhost:${LUMENO_PORT:-5019}/ in a browser (Ctrl+C stops)."
  wait "${PIDS[0]}"
else
  log "No display found: serving the client on http://localhost:4173/ (Ctrl+C stops)."
  cd "$ROOT/web" && exec npx vite preview --host 0.0.0.0 --port 4173 --strictPort
fi
