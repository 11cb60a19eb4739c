#!/usr/bin/env bash
# Builds the client (web/dist, as it ships; web/dist-test, the same with the database diagnostics
# page that the browser flows and benchmarks use), then the host and the service with CMake.
# LUMENO_BUILD_TYPE picks the CMake build type (default Release).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

log "client: type check and build"
(cd "$ROOT/web" && npm run --silent build && npm run --silent build:test)

log "host and service: configure and build in $BUILD_DIR"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE="${LUMENO_BUILD_TYPE:-Release}" \
  ${LUMENO_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"
