#!/usr/bin/env bash
# The generator on a screen (Wine on Xvfb), where a person watches, started
# as a person starts it: as Explorer starts a program on a double click (no
# console, no standard handles) and by `start`, from a folder with a space
# and accents. A clean run shows its waiting window, writes its package and
# ends 0; a run that cannot write shows the window, then a box naming the
# directory and the reason; a file dropped on it gets a box saying that it
# takes no arguments; started from inside the zip it says to extract first;
# and a taken reserved slot has a box of its own. The
# window and each box are photographed into OUT-DIR (PNG where python3 is
# there, else the X window dump). Skipped without Xvfb.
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

# What the generator's window says while it works.
waiting_text="Attendere"
package="Borvasco_Lestrano_40817.sim Borvasco_Lestrano_40817.dat Borvasco_Lestrano_linea.dat"

# How a person starts the generator: a double click (Explorer starts it with
# no console and no standard handles, in its own folder) or `start` from a
# prompt. Run in the background; the run's status is its status.
start_generator() {
  local way=$1 program=$2
  shift 2
  case $way in
    explorer) "$wine" "$helper" explorer "$(windows_path "$program")" "$@" ;;
    start) "$wine" start /wait /unix "$program" "$@" ;;
  esac
}

# A clean run, each way: the directory's lock is held until the waiting
# window is seen (so that a run of a few milliseconds is seen at all), then
# let go; the run goes on, writes the package and ends 0.
for way in explorer start; do
  folder="$work/Scenario Tools $way/Società è"
  mkdir -p "$folder"
  cp "$gen" "$folder/scenario-gen.exe"
  "$wine" "$helper" lock-until-shown "$(windows_path "$folder")" \
    "$(windows_path "$work/$way.held")" scenario-gen "$waiting_text" "$sign_limit_seconds" \
    >"$work/$way.shown" &
  locker=$!
  wait_for_sign "the test helper to lock $folder (it then creates $work/$way.held)" "$locker" \
    test -e "$work/$way.held" || fail "$way: the helper never held the directory"
  start_generator $way "$folder/scenario-gen.exe" &
  generator=$!
  wait $locker || fail "$way: no waiting window"
  wait $generator
  status=$?
  [ $status -eq 0 ] || fail "$way: the generator ended with status $status"
  for f in $package; do
    [ -s "$folder/$f" ] || fail "$way: no $f in $(ls "$folder")"
  done
done

# Another run holds the directory: the generator, started as Explorer starts
# it, waits 3 s with its window up, then tells why it could not write. The
# window is looked for before the generator starts, so that it is seen
# however slowly the generator starts.
folder="$work/Scenario Tools/Società è"
mkdir -p "$folder"
cp "$gen" "$folder/scenario-gen.exe"
hold_with_helper lock "$folder" locked || fail "the helper never held the directory"
remember_screen
"$wine" "$helper" find scenario-gen "$waiting_text" "$sign_limit_seconds" \
  "$(windows_path "$work/looking")" >"$work/shown.txt" &
finder=$!
wait_for_sign "the test helper to look for the waiting window" "$finder" test -e "$work/looking" ||
  fail "the helper never looked for the waiting window"
start_generator explorer "$folder/scenario-gen.exe" &
generator=$!
wait $finder || fail "no waiting window"
shown=$(cat "$work/shown.txt")
[ "$shown" = "$waiting_text" ] || fail "the waiting window shows '$shown'"
photograph waiting_window
text=$("$wine" "$helper" box scenario-gen "$sign_limit_seconds") ||
  fail "no message box after the failed run"
case "$text" in
  "cannot lock Z:"*"Società è: the directory is in use by another run") ;;
  *) fail "the box says '$text'" ;;
esac
photograph write_failure_box
"$wine" "$helper" press scenario-gen "$sign_limit_seconds" >/dev/null ||
  fail "could not press the box's button"
wait $generator
status=$?
[ $status -eq 5 ] || fail "the generator ended with status $status"
release_helper locked || failures=$((failures + 1))

# A file dropped on the generator: Explorer starts it with the file's path.
# A box says it takes no arguments; nothing is written; status 2.
folder="$work/Scenario Tools/dropped"
mkdir -p "$folder"
cp "$gen" "$folder/scenario-gen.exe"
printf '[generale]\r\n' >"$work/Valmora_Castelpino_linea.txt"
remember_screen
start_generator explorer "$folder/scenario-gen.exe" "$(windows_path "$work/Valmora_Castelpino_linea.txt")" &
generator=$!
text=$("$wine" "$helper" box scenario-gen "$sign_limit_seconds") || fail "no box for a dropped file"
case "$text" in
  "scenario-gen takes no arguments"*) ;;
  *) fail "the box for a dropped file says '$text'" ;;
esac
photograph dropped_file_box
"$wine" "$helper" press scenario-gen "$sign_limit_seconds" >/dev/null ||
  fail "could not press the dropped file's box"
wait $generator
status=$?
[ $status -eq 2 ] || fail "a dropped file: status $status"
[ "$(ls "$folder")" = "scenario-gen.exe" ] || fail "a dropped file: wrote $(ls "$folder")"

# Double-clicked inside the zip: Explorer copies the program into a folder
# of the temporary folder named after the zip and runs it there, then deletes
# that folder. A box says to extract first; nothing is written; status 2.
windows_temp=$("$wine" cmd /c echo %TEMP% </dev/null 2>/dev/null | tr -d '\r')
temp=$("$wine" winepath -u "$windows_temp" 2>/dev/null | tr -d '\r')
# The program's path as Explorer spells it, from the temporary folder's name.
zipped="$temp/Temp1_scenario-1.0.0-win64.zip/scenario-1.0.0-win64"
mkdir -p "$zipped" || fail "no temporary folder for Wine ('$temp')"
cp "$gen" "$zipped/scenario-gen.exe"
remember_screen
"$wine" "$helper" explorer \
  "$windows_temp\\Temp1_scenario-1.0.0-win64.zip\\scenario-1.0.0-win64\\scenario-gen.exe" &
generator=$!
text=$("$wine" "$helper" box scenario-gen "$sign_limit_seconds") || fail "no box inside the zip"
case "$text" in
  *"inside the zip"*"Extract the zip first"*) ;;
  *) fail "the box inside the zip says '$text'" ;;
esac
photograph inside_the_zip_box
"$wine" "$helper" press scenario-gen "$sign_limit_seconds" >/dev/null ||
  fail "could not press the box inside the zip"
wait $generator
status=$?
[ $status -eq 2 ] || fail "inside the zip: status $status"
[ "$(ls "$zipped")" = "scenario-gen.exe" ] || fail "inside the zip: wrote $(ls "$zipped")"
rm -rf "$temp/Temp1_scenario-1.0.0-win64.zip"

# The box of a taken reserved slot, as the generator shows it.
remember_screen
"$wine" "$helper" errore 1250 &
box=$!
text=$("$wine" "$helper" box scenario-gen "$sign_limit_seconds") || fail "no box for slot 1250"
[ "$text" = " Errore n. 1250" ] || fail "the box of a taken slot says '$text'"
photograph reserved_slot_box
"$wine" "$helper" press scenario-gen "$sign_limit_seconds" >/dev/null ||
  fail "could not press the taken slot's box"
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
