#!/usr/bin/env bash
# run-under-xvfb.sh <program> [args...]
# Runs the program in its own D-Bus session and virtual X display (1920x1080) with the openbox
# window manager, and with a temporary HOME and XDG folders so that no test touches user data.
set -euo pipefail

# LUMENO_PRIVATE_NETWORK=1: a network of its own too, with only a loopback device, so that a
# service the test starts on its fixed port meets no other program's. The default route through
# the loopback makes the system's network monitor (and so navigator.onLine) report a network, as
# on any connected machine. It takes a user namespace; where those are not allowed, the machine's
# network is shared (and the test says so when the port is taken).
ip_bin=$(PATH="$PATH:/usr/sbin:/sbin" command -v ip || true)
if [ "${LUMENO_PRIVATE_NETWORK:-}" = 1 ] && [ -z "${LUMENO_IN_NETNS:-}" ] && [ -n "$ip_bin" ] &&
  unshare --user --map-root-user --net true 2>/dev/null; then
  export LUMENO_IN_NETNS=1
  # shellcheck disable=SC2016 # expanded by the inner shell, inside the namespace
  exec unshare --user --map-root-user --net -- \
    sh -c '"$0" link set lo up && "$0" route add default dev lo && exec "$@"' "$ip_bin" "$0" "$@"
fi

if [ -z "${LUMENO_IN_XVFB:-}" ]; then
  export LUMENO_IN_XVFB=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" "$@"
fi

tmp=$(mktemp -d /tmp/lumeno-window-test.XXXXXX)
export NO_AT_BRIDGE=1  # no accessibility bus in the test session
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"
export XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# On a busy machine the display may not take connections yet when openbox starts: it then exits
# at once, and is started again until it manages the screen.
wm=""
wm_ready=0
for _ in $(seq 300); do
  if [ -z "$wm" ] || ! kill -0 "$wm" 2>/dev/null; then
    openbox --sm-disable >>"$tmp/openbox.log" 2>&1 &
    wm=$!
  fi
  sleep 0.1
  wmctrl -m >/dev/null 2>&1 && wm_ready=1 && break
done
if [ "$wm_ready" != 1 ]; then
  echo "run-under-xvfb: openbox did not start within 30 s" >&2
  cat "$tmp/openbox.log" >&2
  exit 1
fi

status=0
"$@" || status=$?
if [ "$status" != 0 ]; then
  # What the window manager saw, for a failure that depends on it.
  kill -0 "$wm" 2>/dev/null || echo "run-under-xvfb: openbox is no longer running" >&2
  [ -s "$tmp/openbox.log" ] && { echo "run-under-xvfb: openbox said:" >&2; cat "$tmp/openbox.log" >&2; }
fi
kill "$wm" 2>/dev/null || true
wait "$wm" 2>/dev/null || true
# A web-view helper may still be writing its shader cache as it exits: the clean-up retries and
# never decides the test's result.
rm -rf "$tmp" 2>/dev/null || { sleep 1; rm -rf "$tmp" 2>/dev/null || true; }
exit "$status"
