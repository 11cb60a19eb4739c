#!/usr/bin/env bash
# Installs everything Lumeno needs on a Debian machine: the apt packages, then the client's npm
# packages from the lock file. Safe to run again: it installs only what is missing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_apt_packages() {
  local wanted missing=()
  wanted=$(grep -v '^\s*#' "$ROOT/scripts/apt-packages.txt" | grep -v '^\s*$')
  for pkg in $wanted; do
    # Node.js may come from outside Debian (a newer build in /usr/local); keep that one.
    if [ "$pkg" = nodejs ] || [ "$pkg" = npm ]; then
      command -v "${pkg/nodejs/node}" >/dev/null 2>&1 && continue
    fi
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    log "apt packages: all present"
    return
  fi
  log "apt packages: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

check_node() {
  local major minor
  IFS=. read -r major minor _ < <(node --version | tr -d v)
  if [ "$major" -lt 20 ] || { [ "$major" -eq 20 ] && [ "$minor" -lt 19 ]; }; then
    die "Node.js 20.19 or newer is needed (found $(node --version))"
  fi
}

install_npm_packages() {
  local stamp="$ROOT/web/node_modules/.lumeno-lock-stamp"
  local want
  want=$(sha256sum "$ROOT/web/package-lock.json" | cut -d' ' -f1)
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    log "npm packages: up to date"
    return
  fi
  log "npm packages: installing from the lock file"
  (cd "$ROOT/web" && npm ci --no-audit --no-fund --loglevel=error)
  echo "$want" >"$stamp"
}

install_apt_packages
check_node
install_npm_packages
