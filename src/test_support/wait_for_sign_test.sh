#!/usr/bin/env bash
# wait_for_sign, with which tests wait for other programs: it returns once
# the sign is there, also when it comes only after some looks; it gives up
# at once, saying why, when the process that gives the sign ends without
# it; and it gives up after the limit, naming the sign.
set -u
SCENARIO_SIGN_SECONDS=2
. "$(dirname "$0")/wait_for_sign.sh"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The sign: there from the first look, at the third, or never.
looks=0
sign_at_look() {
  looks=$((looks + 1))
  [ "$1" -gt 0 ] && [ "$looks" -ge "$1" ]
}

# case | the other process | the look that finds the sign (0: none) | status
# | what it says
cases=(
  "there at once|sleep 60|1|0|"
  "there at the third look|sleep 60|3|0|"
  "the process ends without it|exit 3|0|1|gave up waiting for the sign: the process that gives it ended without it"
  "never given|sleep 60|0|1|gave up waiting for the sign: it did not come in 2 s"
  "never given, no process|none|0|1|gave up waiting for the sign: it did not come in 2 s"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name action look want_status want_message <<<"$c"
  pid=0
  if [ "$action" != none ]; then
    bash -c "$action" &
    pid=$!
  fi
  looks=0
  said=$(wait_for_sign "the sign" "$pid" sign_at_look "$look" 2>&1)
  status=$?
  [ "$pid" = 0 ] || kill "$pid" 2>/dev/null
  [ "$status" -eq "$want_status" ] || fail "$name: status $status, not $want_status"
  [ "$said" = "$want_message" ] || fail "$name: said '$said'"
done
[ "$failures" -eq 0 ] || exit 1
echo "wait_for_sign: ok"
