#!/usr/bin/env bash
# An editor that quits closes its end of the pipe while the server still has
# answers to write: the server ends with status 5 (standard output cannot be
# written), never killed by a signal.
set -uo pipefail
tool=$1
. "$(dirname "$0")/../../test_support/wait_for_sign.sh"
frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
# Requests, each with an answer, until the server has ended (a write to it
# fails): the sign that it noticed its closed output, however long the
# reader's end takes to close. Its output's reader takes 10 bytes and quits.
session() {
  frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}' || return 0
  local i=2 start=$SECONDS
  while frame '{"jsonrpc":"2.0","id":'"$i"',"method":"shutdown"}' 2>/dev/null; do
    i=$((i + 1))
    if [ $((SECONDS - start)) -ge "$sign_limit_seconds" ]; then
      echo "gave up: the server still read requests $sign_limit_seconds s after its output closed" >&2
      return 0
    fi
  done
}
session | "$tool" lsp 2>/dev/null | head -c 10 >/dev/null
status=${PIPESTATUS[1]}
if [ "$status" -ne 5 ]; then
  echo "the server ended with status $status (a signal is 128 + its number), not 5"
  exit 1
fi
echo "ok: status 5 after the client closed its end"
