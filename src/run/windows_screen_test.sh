#!/usr/bin/env bash
# The generator on a screen (Wine on Xvfb), where a person watches: the
# waiting window "Attendere" while it works, a message box naming the
# directory and the reason when it cannot write, and the box of a taken
# reserved slot (" Errore n. 1250"). Each is photographed into OUT-DIR
# (PNG where python3 is there, else the X window dump). Skipped without Xvfb.
# usage: windows_screen_test.sh GEN.exe HELPER.exe OUT-DIR
set -u
gen=$1 helper=$2 shots=$3
wine=${SCENARIO_WINE:-wine}
command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
screen=""
# The Wine session this test started ends before its screen does, so that
# no program of it outlives the display it draws on.
end_wine_session() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
}
cleanup() {
  [ -n "$screen" ] && end_wine_session && kill "$screen" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
. "$here/windows_test_helper.sh"
mkdir -p "$shots" "$work/fb"

# A display of our own, on the first free number; its frame buffer is a file
# we can photograph. The server writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$work/fb" -nolisten tcp 3>"$work/display" \
  >/dev/null 2>&1 &
screen=$!
wait_for_sign "Xvfb's display number (in $work/display)" "$screen" grep -qx '[0-9]\+' "$work/display" ||
  { echo "FAIL: no virtual screen"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
# Wine draws on the display its session's desktop took when the session
# began: the session the other tests share began with no display (or
# another one), and its windows would never reach this screen. This test
# runs alone, so it ends that session and its programs start one here.
end_wine_session
frame_buffer=$work/fb/Xvfb_screen0

# The screen as it was before something was asked to show: a photograph
# waits until the screen differs from it and has stopped changing (two looks
# a tenth of a second apart the same: the pace of the looks, not a wait).
remember_screen() { cp "$frame_buffer" "$work/before.xwd"; }
screen_changed() { ! cmp -s "$frame_buffer" "$work/before.xwd"; }
screen_still() {
  cp "$frame_buffer" "$work/still.xwd"
  sleep 0.1
  cmp -s "$frame_buffer" "$work/still.xwd"
}
photograph() {
  wait_for_sign "the screen to show $1" 0 screen_changed || fail "photograph $1: nothing shown"
  wait_for_sign "the screen to settle on $1" 0 screen_still || fail "photograph $1: never still"
  if command -v python3 >/dev/null; then
    python3 "$here/windows_screen_photo.py" "$work/still.xwd" "$shots/$1.png" ||
      fail "photograph $1"
  else
    cp "$work/still.xwd" "$shots/$1.xwd"
  fi
  cp "$work/still.xwd" "$work/before.xwd"
}

# Another run holds the directory: the generator waits 3 s with its window
# up, then tells why it could not write. The window is looked for before the
# generator starts, so that it is seen however slowly the generator starts.
folder="$work/run"
mkdir -p "$folder"
cp "$gen" "$folder/scenario-gen.exe"
hold_with_helper lock "$folder" locked || fail "the helper never held the directory"
remember_screen
"$wine" "$helper" find scenario-gen Attendere "$sign_limit_seconds" \
  "$(windows_path "$work/looking")" >"$work/shown.txt" &
finder=$!
wait_for_sign "the test helper to look for the waiting window" "$finder" test -e "$work/looking" ||
  fail "the helper never looked for the waiting window"
# Standard error goes to a device, as a console would take it: a person is
# watching. (To a file or a pipe, a script is, and nothing is shown.)
"$wine" "$folder/scenario-gen.exe" >/dev/null 2>/dev/null &
generator=$!
wait $finder || fail "no waiting window"
shown=$(cat "$work/shown.txt")
[ "$shown" = "Attendere" ] || fail "the waiting window shows '$shown'"
photograph waiting_window
text=$("$wine" "$helper" box scenario-gen "$sign_limit_seconds") ||
  fail "no message box after the failed run"
case "$text" in
  "cannot lock Z:"*"run: the directory is in use by another run") ;;
  *) fail "the box says '$text'" ;;
esac
photograph write_failure_box
"$wine" "$helper" press scenario-gen "$sign_limit_seconds" >/dev/null ||
  fail "could not press the box's button"
wait $generator
status=$?
[ $status -eq 5 ] || fail "the generator ended with status $status"
release_helper locked || failures=$((failures + 1))

# The box of a taken reserved slot, as the generator shows it.
remember_screen
"$wine" "$helper" errore 1250 &
box=$!
text=$("$wine" "$helper" box scenario-gen "$sign_limit_seconds") || fail "no Errore box"
[ "$text" = " Errore n. 1250" ] || fail "the Errore box says '$text'"
photograph errore_1250_box
"$wine" "$helper" press scenario-gen "$sign_limit_seconds" >/dev/null ||
  fail "could not press the Errore box's button"
wait $box

# The same run with its error output in a file: a script runs it, nothing
# is shown and nothing waits for a click. The run has ended when the box
# is looked for, so one look (0 s) is enough: a box it showed would still
# be up, waiting for its click.
hold_with_helper lock "$folder" locked2 || fail "the helper never held the directory again"
"$wine" "$folder/scenario-gen.exe" >/dev/null 2>"$work/err.txt"
status=$?
[ $status -eq 5 ] || fail "unwatched run: status $status"
if "$wine" "$helper" box scenario-gen 0 >/dev/null 2>&1; then fail "an unwatched run showed a box"; fi
release_helper locked2 || failures=$((failures + 1))

[ "$failures" -eq 0 ] || exit 1
echo "generator on a screen: ok; photographs in $shots"
