#!/usr/bin/env bash
# Bundles the extension (esbuild) and packs it with vsce into
# build/vscode/scenario-documents.vsix, from the npm packages locked here
# (npm ci first). Called by tools/run-tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/../../build/vscode
mkdir -p "$out"
cd "$here"
node build.js
npx --no-install vsce package --no-dependencies --skip-license --allow-missing-repository \
  --out "$out/scenario-documents.vsix" >/dev/null
echo "packed $(cd "$out" && pwd)/scenario-documents.vsix"
