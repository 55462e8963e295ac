#!/usr/bin/env bash
# The Neovim setup the documentation gives (editors/neovim/scenario.lua),
# sourced as a user would, with both documents of a pair open: one server
# for the two buffers, each diagnostic shown once, 'omnifunc' set, and the
# completion of a curve's keyword as Neovim's own completion code filters
# and inserts it. Skips (status 77) when Neovim is not installed.
set -euo pipefail
tool=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
command -v nvim >/dev/null 2>&1 || { echo "nvim is not installed: skipped"; exit 77; }

. "$here/../../test_support/wait_for_sign.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$tool" documents --out "$work" >/dev/null
line=$work/Borvasco_Lestrano_linea.txt
train=$work/Borvasco_Lestrano_40817-.txt
# A misspelt keyword in the train document (a warning shown in it once),
# and a curve keyword being typed in the line description.
sed -i '0,/^segnale/s//sengale/' "$train"
curve=$(grep -n '^curva' "$line" | head -1 | cut -d: -f1)
sed -i "${curve}i curvad\r" "$line"
bin=$work/bin
mkdir "$bin"
ln -s "$tool" "$bin/scenario-tool"

PATH=$bin:$PATH RESULT=$work/result.txt CURVE_LINE=$curve \
  SCENARIO_SIGN_SECONDS=$sign_limit_seconds timeout $((4 * sign_limit_seconds)) \
  nvim --headless -u NONE -i NONE -n -c "luafile $root/editors/neovim/scenario.lua" \
  -c "edit $line" -c "edit $train" -c "luafile $here/neovim_setup.lua" </dev/null >nvim.log 2>&1 || true
if [ ! -s result.txt ]; then
  echo "Neovim wrote no result (it is given $((4 * sign_limit_seconds)) s)"; cat nvim.log; exit 1
fi
cat result.txt
grep -qx OK result.txt
