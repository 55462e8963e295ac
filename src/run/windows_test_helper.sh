# What the Windows test scripts share: Windows names of paths, and the test
# helper holding a file or a directory's lock while a program runs. Sourced
# after $wine, $helper and $work are set; the helper is started, waited for
# (the file it creates once it holds) and told to let go (the file the test
# creates), never timed.
. "$(dirname "${BASH_SOURCE[0]}")/../test_support/wait_for_sign.sh"

# The Windows name of a path of this machine (Wine's drive Z: is its root).
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }

# hold_with_helper hold|lock PATH NAME: the helper holds PATH (a file open,
# sharing nothing, or a directory's lock) until release_helper NAME; returns
# once it holds it, or 1 (said on standard error) when it never does.
holder=0
hold_with_helper() {
  local mode=$1 target=$2 name=$3
  rm -f "$work/$name.held" "$work/$name.release"
  "$wine" "$helper" "$mode" "$(windows_path "$target")" "$(windows_path "$work/$name.held")" \
    "$(windows_path "$work/$name.release")" &
  holder=$!
  wait_for_sign "the test helper to $mode $target (it then creates $work/$name.held)" "$holder" \
    test -e "$work/$name.held"
}

release_helper() {
  touch "$work/$1.release"
  wait "$holder"
  local status=$?
  [ $status -eq 0 ] || echo "FAIL: $1: the test helper ended with status $status"
  return $status
}
