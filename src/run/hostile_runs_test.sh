#!/usr/bin/env bash
# The programs on a real file system that works against them: standard
# output that cannot be written, two generators at once in one directory,
# links and pipes where their files go, and inputs that are not files.
# usage: hostile_runs_test.sh path/to/scenario-gen path/to/scenario-tool
set -u
gen=$1
tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A full standard output is a failure, never a clean exit.
mkdir "$work/full"
cp "$gen" "$work/full/"
"$work/full/scenario-gen" >/dev/full 2>"$work/err"
[ $? -eq 5 ] || fail "scenario-gen > /dev/full exits 0"
grep -q "cannot write standard output" "$work/err" || fail "scenario-gen: $(cat "$work/err")"
"$tool" documents --out "$work/full" || fail "documents"
"$tool" compile --line "$work/full/Borvasco_Lestrano_linea.txt" \
  --train "$work/full/Borvasco_Lestrano_40817-.txt" --out "$work/full" >/dev/full 2>"$work/err"
[ $? -eq 5 ] || fail "compile > /dev/full"
for args in "inspect $work/full" "inspect $work/full --json" "--help"; do
  # shellcheck disable=SC2086
  "$tool" $args >/dev/full 2>"$work/err"
  [ $? -eq 5 ] || fail "$args > /dev/full"
  grep -q "cannot write standard output" "$work/err" || fail "$args: $(cat "$work/err")"
done

# A reader that goes away is a failed write like any other: status 5, never
# a signal, and one line on standard error where that one is still open.
# Descriptor 4 is a pipe whose only reader has already ended: it opens the
# fifo and exits, and the wait for it is the sign that no reader is left.
with_closed_reader() {
  local streams=$1
  shift
  rm -f "$work/gone"
  mkfifo "$work/gone"
  (: <"$work/gone") &
  exec 4>"$work/gone"
  wait $!
  case $streams in
    out) "$@" >&4 2>"$work/err" ;;
    err) "$@" 2>&4 >/dev/null ;;
    both) "$@" >&4 2>&4 ;;
  esac
  local status=$?
  exec 4>&-
  return $status
}
printf 'junk\nmore junk\n' >"$work/full/junk_linea.txt"
full_train="$work/full/Borvasco_Lestrano_40817-.txt"
full_compile=("$tool" compile --line "$work/full/Borvasco_Lestrano_linea.txt" --train "$full_train"
  --out "$work/full")
# Each case: which stream goes to the closed pipe (out, err or both: then
# no line can be written at all), and the command.
closed_cases=(
  "out|$work/full/scenario-gen"
  "out|$tool inspect $work/full"
  "out|$tool inspect $work/full --json"
  "out|$tool check --line $work/full/junk_linea.txt --train $full_train"
  "out|$tool --help"
  "out|${full_compile[*]}"
  "err|$tool check --line $work/full/junk_linea.txt --train $full_train"
  "both|${full_compile[*]}"
  "both|$tool compile --line $work/full/junk_linea.txt --train $full_train --out $work/full"
)
for case in "${closed_cases[@]}"; do
  streams=${case%%|*}
  read -r -a command <<<"${case#*|}"
  with_closed_reader "$streams" "${command[@]}"
  status=$?
  [ $status -eq 5 ] || fail "${command[*]} ($streams to a closed pipe) exits $status"
  if [ "$streams" = out ]; then
    [ "$(grep -c "cannot write standard output: Broken pipe" "$work/err")" -eq 1 ] || fail "${command[*]} to a closed pipe says: $(cat "$work/err")"
  fi
done

# A device, a pipe or a directory named as render's output is refused before
# anything (a lock, a temporary drawing) is written beside it.
mkdir "$work/specials" "$work/specials/dir.svg"
mkfifo "$work/specials/pipe.svg"
for target in /dev/full "$work/specials/pipe.svg" "$work/specials/dir.svg"; do
  timeout 20 "$tool" render "$work/full" -o "$target" >/dev/null 2>"$work/err"
  status=$?
  [ $status -eq 5 ] || fail "render -o $target exits $status"
  grep -q "cannot write $target: not a regular file" "$work/err" ||
    fail "render -o $target says: $(cat "$work/err")"
done
left=$(cd "$work/specials" && ls -A)
[ "$left" = "$(printf 'dir.svg\npipe.svg')" ] || fail "render beside special files left: $left"
[ -z "$(ls -A "$work/specials/dir.svg")" ] || fail "render wrote into the directory it was named"

# An output in a folder that is not there: the folder is named, not the lock
# that could not be taken in it.
for command in render view; do
  "$tool" $command "$work/full" -o "$work/nowhere/x.out" >/dev/null 2>"$work/err"
  status=$?
  [ $status -eq 5 ] || fail "$command -o into a missing folder exits $status"
  grep -q "the folder $work/nowhere does not exist" "$work/err" && ! grep -q lock "$work/err" ||
    fail "$command -o into a missing folder says: $(cat "$work/err")"
done

# Two generators at once in one directory: each ends cleanly or says the
# directory is busy, and the package left is whole.
mkdir "$work/pair"
cp "$gen" "$work/pair/"
"$work/pair/scenario-gen" >/dev/null || fail "first run"
cp "$work/pair/Borvasco_Lestrano_40817.sim" "$work/pair.sim"
cp "$work/pair/Borvasco_Lestrano_linea.dat" "$work/pair.plan"
for i in 1 2 3 4 5 6 7 8; do
  "$work/pair/scenario-gen" >/dev/null 2>"$work/err1" &
  a=$!
  "$work/pair/scenario-gen" >/dev/null 2>"$work/err2" &
  b=$!
  wait $a; sa=$?
  wait $b; sb=$?
  for s in "$sa:$work/err1" "$sb:$work/err2"; do
    status=${s%%:*}
    [ "$status" -eq 0 ] || grep -q "in use by another run" "${s#*:}" ||
      fail "paired run $i exits $status: $(cat "${s#*:}")"
  done
  cmp -s "$work/pair/Borvasco_Lestrano_40817.sim" "$work/pair.sim" || fail "pair $i: table"
  cmp -s "$work/pair/Borvasco_Lestrano_linea.dat" "$work/pair.plan" || fail "pair $i: plan"
  left=$(cd "$work/pair" && ls -A | grep -v -e '^scenario-gen$' -e '^Borvasco_Lestrano' || true)
  [ -z "$left" ] || fail "pair $i left: $left"
  [ ! -e "$work/pair/Borvasco_Lestrano_linea.txt" ] || fail "pair $i left a document"
done

# A link at a name the program writes is replaced, never written through; a
# pipe there never blocks the run.
mkdir "$work/links"
echo "precious" >"$work/outside"
ln -s "$work/outside" "$work/links/Borvasco_Lestrano_40817.sim"
mkfifo "$work/links/Borvasco_Lestrano_40817_note.txt.new"
"$tool" documents --out "$work/links" || fail "documents beside a pipe"
"$tool" compile --line "$work/links/Borvasco_Lestrano_linea.txt" \
  --train "$work/links/Borvasco_Lestrano_40817-.txt" --out "$work/links" >/dev/null ||
  fail "compile over a link"
[ "$(cat "$work/outside")" = "precious" ] || fail "the link's target was written"
[ ! -L "$work/links/Borvasco_Lestrano_40817.sim" ] || fail "the link is still there"

# Inputs that are not regular files end at once with status 5 (one that
# reads or waits for a writer instead is stopped after the sign limit).
. "$(dirname "$0")/../test_support/wait_for_sign.sh"
mkfifo "$work/pipe"
for input in /dev/zero "$work/pipe"; do
  timeout "$sign_limit_seconds" "$tool" compile --line "$input" --train "$work/links/Borvasco_Lestrano_40817-.txt" \
    --out "$work/links" >/dev/null 2>"$work/err"
  status=$?
  [ $status -ne 124 ] || fail "compile --line $input did not end in $sign_limit_seconds s"
  [ $status -eq 5 ] || fail "compile --line $input exits $status"
done

# A journal planted in a directory is refused by every command that writes
# there: status 5, the journal and the name it had no business with named,
# and not one file changed, the program included.
heading="scenario replacement journal 1"
for attack in render compile generator; do
  dir="$work/planted-$attack"
  mkdir "$dir" "$dir/j"
  cp "$gen" "$dir/"
  "$tool" documents --out "$dir" || fail "$attack: documents"
  "$tool" compile --line "$dir/Borvasco_Lestrano_linea.txt" \
    --train "$dir/Borvasco_Lestrano_40817-.txt" --out "$dir" >/dev/null || fail "$attack: compile"
  echo "notes" >"$dir/j/notes.txt"
  echo "planted" >"$dir/keep.txt"
  case $attack in
    render)
      printf '%s\nundo\nfile new\n9 notes.txt\n9 notes.txt\n9 notes.txt\nend\n' "$heading" \
        >"$dir/j/.scenario.journal"
      named=notes.txt
      run=("$tool" render "$dir" -o "$dir/j/l.svg")
      ;;
    compile)
      printf '%s\nundo\nfile new\n%s\n%s\n%s\nend\n' "$heading" "28 Borvasco_Lestrano_40817-.txt" \
        "36 1-a.Borvasco_Lestrano_40817-.txt.new" "36 1-a.Borvasco_Lestrano_40817-.txt.old" \
        >"$dir/.scenario.journal"
      named=Borvasco_Lestrano_40817-.txt
      run=("$tool" compile --line "$dir/Borvasco_Lestrano_linea.txt"
        --train "$dir/Borvasco_Lestrano_40817-.txt" --out "$dir")
      ;;
    generator)
      printf '%s\nfinish\nfile old\n12 scenario-gen\n8 keep.txt\n8 keep.txt\nend\n' "$heading" \
        >"$dir/.scenario.journal"
      named=scenario-gen
      run=("$dir/scenario-gen")
      ;;
  esac
  before=$(cd "$dir" && find . -type f -exec md5sum {} + | sort)
  "${run[@]}" >/dev/null 2>"$work/err"
  status=$?
  [ $status -eq 5 ] || fail "$attack with a planted journal exits $status: $(cat "$work/err")"
  grep -q "journal: it names $named, which this run does not replace" "$work/err" ||
    fail "$attack: $(cat "$work/err")"
  after=$(cd "$dir" && find . -type f -exec md5sum {} + | sort)
  [ "$before" = "$after" ] || fail "$attack with a planted journal changed the directory"
done
echo "hostile runs: ok"
