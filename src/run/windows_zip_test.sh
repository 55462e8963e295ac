#!/usr/bin/env bash
# The Windows zip as a Windows user opens it: one folder with both programs
# and the user's documents as HTML pages (no Markdown, which Windows opens
# with nothing); its README lists every file and says to extract first; a
# link in any page leads to a file of the zip; and the programs in it run.
# usage: windows_zip_test.sh BUILD-DIR
set -u
build=$1
wine=${SCENARIO_WINE:-wine}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.txt" 2>&1 ||
  { cat "$work/cpack.txt"; exit 1; }
zip=$(ls "$work"/out/*.zip)
[ -f "$zip" ] || { echo "FAIL: no zip"; exit 1; }
mkdir "$work/x"
(cd "$work/x" && cmake -E tar xf "$zip") || fail "the zip does not unpack"
folder=$(ls "$work/x")
pages="README.html windows.html generator.html scenario-tool.html language-server.html
  running-time.html scenario-documents.html"
for f in scenario-gen.exe scenario-tool.exe $pages; do
  [ -s "$work/x/$folder/$f" ] || fail "the zip lacks $f"
done
# Nothing else, but the editor extension where the build packed it.
for f in $(ls "$work/x/$folder"); do
  case " scenario-gen.exe scenario-tool.exe scenario-documents.vsix $(echo $pages) " in
    *" $f "*) ;;
    *) fail "the zip holds $f, which it should not" ;;
  esac
done
grep -q "segnale" "$work/x/$folder/scenario-documents.html" || fail "the reference lacks the records"
for page in $pages; do
  file="$work/x/$folder/$page"
  grep -qi "<html" "$file" || fail "$page is no HTML page"
  grep -o 'href="[^"]*"' "$file" | sed 's/^href="//; s/"$//; s/#.*//' | sort -u >"$work/links"
  while read -r target; do
    case $target in "" | http://* | https://*) continue ;; esac
    [ -f "$work/x/$folder/$target" ] || fail "$page links to $target, which is not in the zip"
  done <"$work/links"
done
readme="$work/x/$folder/README.html"
for f in $pages scenario-gen.exe scenario-tool.exe; do
  grep -q "$f" "$readme" || fail "the README does not list $f"
done
grep -qi "extract" "$readme" || fail "the README does not say to extract the zip first"
grep -qi "extract" "$work/x/$folder/windows.html" || fail "windows.html does not say to extract first"
# Straight from the zip, the generator writes its package beside itself.
"$wine" "$work/x/$folder/scenario-gen.exe" >/dev/null 2>"$work/err.txt" ||
  fail "the zipped generator: $(cat "$work/err.txt")"
[ -s "$work/x/$folder/Borvasco_Lestrano_40817.sim" ] || fail "the zipped generator wrote nothing"
"$wine" "$work/x/$folder/scenario-tool.exe" --version >/dev/null 2>&1 ||
  fail "the zipped scenario-tool does not run"
[ "$failures" -eq 0 ] || exit 1
echo "windows zip: $(basename "$zip") holds $(ls "$work/x/$folder" | grep -v Borvasco | tr '\n' ' ')"
