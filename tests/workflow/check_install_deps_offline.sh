#!/usr/bin/env bash
# `scripts/install-deps test` where npm's registry cannot be reached: it must say which npm
# packages it could not install, leave their folders without node_modules (so that their tests
# fail as *.missing_package), and end with exit status 0, so that `make test` goes on. It runs on
# a scratch copy of the script and the three lockfiles' folders, npm pointed at a closed port of
# this machine with an empty cache; apt is not to run here (every Debian package is installed
# already), and an `apt-get` and a `sudo` first on PATH fail if it is.
#
#   check_install_deps_offline.sh REPO SCRATCH
set -euo pipefail
repo=${1:?usage: check_install_deps_offline.sh REPO SCRATCH}
scratch=${2:?usage: check_install_deps_offline.sh REPO SCRATCH}
rm -rf "$scratch"
mkdir -p "$scratch/copy/scripts" "$scratch/bin"
cp "$repo/scripts/install-deps" "$scratch/copy/scripts/"
for folder in tests/simctl_client/node tests/simctl_client tests/workflow; do
  mkdir -p "$scratch/copy/$folder"
  cp "$repo/$folder/package.json" "$repo/$folder/package-lock.json" "$scratch/copy/$folder/"
done
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s must not run here: $*" >&2\nexit 1\n' "$tool" > "$scratch/bin/$tool"
  chmod +x "$scratch/bin/$tool"
done
if ! command -v npm >/dev/null; then
  echo "no npm on PATH: run scripts/install-deps test first" >&2
  exit 1
fi

status=0
PATH=$scratch/bin:$PATH npm_config_registry=http://127.0.0.1:9/ \
  npm_config_cache=$scratch/npm-cache npm_config_fetch_retries=0 \
  "$scratch/copy/scripts/install-deps" test >"$scratch/out.txt" 2>&1 || status=$?
cat "$scratch/out.txt"
failed=false
if ((status != 0)); then
  echo "FAIL: install-deps ended with exit status $status; make test would stop" >&2
  failed=true
fi
if ! grep -q "not installed from npm: .*node-simctl.*the workflow validators" "$scratch/out.txt"; then
  echo "FAIL: install-deps does not say which npm packages it could not install" >&2
  failed=true
fi
for folder in tests/simctl_client/node tests/simctl_client tests/workflow; do
  if [[ -e $scratch/copy/$folder/node_modules ]]; then
    echo "FAIL: $folder/node_modules was left behind" >&2
    failed=true
  fi
done
if $failed; then exit 1; fi
rm -rf "$scratch"
echo "install-deps without npm's registry: said so, installed nothing from npm, exit status 0"
