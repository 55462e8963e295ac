# How a test script waits for another process: for a sign it gives (a file
# it writes, a line it prints), never for a fixed time. Sourced by the test
# scripts that start other programs.
#
#   wait_for_sign WHAT PID COMMAND...
#
# runs COMMAND (a test of the sign, e.g. `test -e FILE`) until it succeeds.
# It gives up, says so on standard error naming WHAT, and returns 1 when
# sign_limit_seconds have passed, or at once when PID (0: none) has ended
# without giving the sign. The limit is generous: the first start of a
# program under Wine on a fresh prefix, beside a build, takes tens of
# seconds; a sign that is only late never fails a test.

sign_limit_seconds=${SCENARIO_SIGN_SECONDS:-240}

wait_for_sign() {
  local what=$1 pid=$2
  shift 2
  local start=$SECONDS
  until "$@"; do
    if [ "$pid" != 0 ] && ! kill -0 "$pid" 2>/dev/null; then
      "$@" && return 0
      echo "gave up waiting for $what: the process that gives it ended without it" >&2
      return 1
    fi
    if [ $((SECONDS - start)) -ge "$sign_limit_seconds" ]; then
      echo "gave up waiting for $what: it did not come in $sign_limit_seconds s" >&2
      return 1
    fi
    # Only how often the sign is looked for, not how long it is waited for.
    sleep 0.05
  done
}
