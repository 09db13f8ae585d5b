#!/usr/bin/env bash
# Builds fishtank's web page (build-web/: index.html, fishtank.js and fishtank.wasm, the
# four pictures) and serves it to this machine alone, printing the address to open in a
# browser. Ctrl+C stops the server.
#   scripts/run-web.sh [PORT]   (default: the first free one from 8000 on)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --web
cmake --preset web >/dev/null
cmake --build --preset web --target fishtank -j"$(nproc)"
exec node web/serve.mjs build-web "$@"
