#!/usr/bin/env bash
# Runs protocol_test.js (or the script named second), the client library's
# tests of the language server.
# Skips (status 77) when Node.js or the library (`npm ci` in this folder) is
# missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command -v node >/dev/null 2>&1 || { echo "node is not installed: skipped"; exit 77; }
[ -d "$here/node_modules/vscode-languageserver-protocol" ] ||
  { echo "run 'npm ci' in $here first: skipped"; exit 77; }
# Each sign from the server is waited for at most the sign limit; the whole
# run, several times that.
. "$here/../../test_support/wait_for_sign.sh"
export SCENARIO_SIGN_SECONDS=$sign_limit_seconds
status=0
timeout $((4 * sign_limit_seconds)) node "$here/${2:-protocol_test.js}" "$1" || status=$?
[ $status -ne 124 ] || echo "the client test did not end in $((4 * sign_limit_seconds)) s"
exit $status
