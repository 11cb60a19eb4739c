#!/usr/bin/env bash
# Sets up, builds and runs every test: lint and format checks, the C++ suites of the host and the
# service through CTest (host window tests run under Xvfb), the client's Vitest suite and the
# end-to-end flows in Chromium. Ends with one line "N passed, N failed" over all suites.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

RESULTS="$BUILD_DIR/test-results"
FAILED_STAGES=()

# Runs one stage, notes its failure and prints how long it took (the times add up to the run's).
stage() {
  local name="$1" start=$SECONDS; shift
  log "$name"
  if ! "$@"; then
    FAILED_STAGES+=("$name")
    printf '\033[1;31mFAILED: %s\033[0m\n' "$name" >&2
  fi
  printf '%5d s  %s\n' $((SECONDS - start)) "$name" | tee -a "$RESULTS/stage-times.txt" >&2
}

lint_cpp() {
  local files
  files=$(cd "$ROOT" && git ls-files --cached --others --exclude-standard \
    'desktop/*.cc' 'desktop/*.h' 'server/*.cc' 'server/*.h' 2>/dev/null || true)
  [ -z "$files" ] && return 0
  (cd "$ROOT" && echo "$files" | xargs clang-format --dry-run --Werror)
}

lint_web() {
  (cd "$ROOT/web" && npm run --silent lint && npm run --silent format:check)
}

run_ctest() {
  [ -f "$BUILD_DIR/CTestTestfile.cmake" ] || return 0
  (cd "$BUILD_DIR" && ctest --output-on-failure -j "$JOBS" --timeout 600 \
    --output-junit "$RESULTS/ctest.xml")
}

run_vitest() {
  (cd "$ROOT/web" && npx vitest run --reporter=default --reporter=json \
    --outputFile.json="$RESULTS/vitest.json")
}

run_e2e() {
  (cd "$ROOT/web" && npx vitest run --config vitest.e2e.config.ts --reporter=default \
    --reporter=json --outputFile.json="$RESULTS/e2e.json")
}

# The randomized multi-device sync checker, short form, on SQLite and PostgreSQL (the one the
# test services started); a failure prints the seed that replays it.
run_sync_check() {
  "$ROOT/scripts/sync-check.sh" --store both
}

# The service once more, built by clang under AddressSanitizer and UndefinedBehaviorSanitizer with
# libFuzzer's coverage hooks (one build folder, service only): its suite runs there, then its
# request parser and JSON decoding run under libFuzzer for a while.
SANITIZED_DIR="$BUILD_DIR-sanitized"

build_server_sanitized() {
  cmake -S "$ROOT" -B "$SANITIZED_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLUMENO_BUILD_DESKTOP=OFF \
    -DLUMENO_SANITIZE=ON -DLUMENO_FUZZ=ON -DCMAKE_C_FLAGS=-O1 \
    "-DCMAKE_CXX_FLAGS=-O1 -fsanitize=fuzzer-no-link" >/dev/null &&
    cmake --build "$SANITIZED_DIR" -j "$JOBS"
}

run_server_sanitized() {
  (cd "$SANITIZED_DIR" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$JOBS" \
    --timeout 600 -R '^server\.' --output-junit "$RESULTS/ctest-sanitized.xml")
}

run_server_fuzz() {
  local corpus
  corpus=$(mktemp -d)
  cp "$ROOT"/server/fuzz/corpus/* "$corpus"/
  "$SANITIZED_DIR/server/fuzz/lumeno_request_fuzz" -max_total_time="${LUMENO_FUZZ_SECONDS:-30}" \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>"$RESULTS/fuzz.log"
  local rc=$?
  tail -5 "$RESULTS/fuzz.log" >&2
  rm -rf "$corpus"
  return $rc
}

main() {
  rm -rf "$RESULTS" && mkdir -p "$RESULTS"
  stage "setup" "$ROOT/scripts/setup.sh"
  stage "lint: C++ format" lint_cpp
  stage "lint: client" lint_web
  stage "build" env LUMENO_CMAKE_ARGS="-DLUMENO_WERROR=ON ${LUMENO_CMAKE_ARGS:-}" "$ROOT/scripts/build.sh"
  if [[ " ${FAILED_STAGES[*]} " != *" build "* ]]; then
    # shellcheck source=scripts/test-services.sh
    source "$ROOT/scripts/test-services.sh"
    start_test_services
    trap stop_test_services EXIT
    stage "C++ tests (CTest)" run_ctest
    stage "service build under ASan+UBSan (clang)" build_server_sanitized
    if [[ " ${FAILED_STAGES[*]} " != *" service build under ASan+UBSan (clang) "* ]]; then
      stage "service tests under ASan+UBSan" run_server_sanitized
      stage "service fuzzing (libFuzzer)" run_server_fuzz
    fi
    stage "client unit tests (Vitest)" run_vitest
    stage "end-to-end tests (Chromium)" run_e2e
    stage "sync checker (short form)" run_sync_check
  fi
  node "$ROOT/scripts/summarize-tests.mjs" "$RESULTS" "${#FAILED_STAGES[@]}"
  if [ ${#FAILED_STAGES[@]} -gt 0 ]; then
    printf '\033[1;31mFailed stages: %s\033[0m\n' "${FAILED_STAGES[*]}" >&2
    exit 1
  fi
}

main "$@"
