#!/usr/bin/env bash
# Keys typed all at once while a window-modal box opens and closes, round after round. File >
# Close of a changed second workbook with "n" for its question and a text after it: the "n"
# answers the box, the text goes into the first workbook's grid. Help > About with Return and a
# text after it: Return closes the box, the text goes into the grid. Every key reaches the box
# or, once it has closed, the grid under it, in the order typed. With "bare" no window manager
# runs, with "wm" one does. Ten rounds: a key lost one time in ten in either sequence fails
# about two runs in three, and the losses the run was made for came nearly every round. With
# "burst" last, each sequence goes in one burst, 12 ms from key to key, with no wait for the
# menu or the box (run by hand: on a loaded machine keys still go astray that way).
# Usage: modalkeys_e2e.sh bare|wm <default-settings.xml> <vorlane> <bookutil> [rounds] [burst]
set -euo pipefail
mode=$1 settings=$2 vorlane=$3 bookutil=$4
. "$(dirname "$0")/e2elib.sh"
[ "$mode" = bare ] || need_window_manager
e2e_setup "$settings"
export MODE="$mode" BOOK="$work/modal.vln" ROUNDS="${5:-10}" BURST="${6:-}"

cat >"$work/run.sh" <<'RUN'
set -eu
. "$LIB"
[ "$MODE" = bare ] || window_manager
start
title_is 'New Workbook'
# Saved at once, the first workbook is told from the new ones by its title.
save_as "$BOOK"
alone=$(shown_windows)
# The digits of the round as key names.
digits() { echo "$1" | fold -w1; }
# The first key opens a menu; in a burst the rest follow it at once.
sequence() {
  if [ "$BURST" = burst ]; then xdotool key --clearmodifiers --delay 12 "$@"; else menu "$@"; fi
}
no_box() { ! window_beyond "$alone"; }
# Waits until the box has gone and the frame shows the first workbook and has the keyboard.
back_to_first() {
  poll 200 no_box || {
    echo "round $round: a box stays after $1"
    describe_windows "round$round"
    exit 1
  }
  title_is "\\[$BOOK - "
  focus_on "$wid" "the frame after $1"
}
for round in $(seq 1 "$ROUNDS"); do
  # A new workbook, changed: the keys reach it in order, as it opens.
  xdotool key --clearmodifiers ctrl+n z Return
  title_is 'New Workbook - .* \*'
  sequence alt+f c n c $(digits "$round") Down
  back_to_first "File > Close"
  sequence alt+h a Return k $(digits "$round") Down
  back_to_first "Help > About"
done
xdotool key --clearmodifiers ctrl+s
title_is "\\[$BOOK - [^*]*\\]"
kill "$pid"
RUN

run run.sh
for round in $(seq 1 "$ROUNDS"); do
  printf 'A%d\ttext\tc%d\nA%d\ttext\tk%d\n' $((2 * round - 1)) "$round" $((2 * round)) "$round"
done >"$work/expected.txt"
if ! diff -u "$work/expected.txt" <("$bookutil" dump "$BOOK"); then
  echo "the saved cells differ from the keys typed around the boxes"
  exit 1
fi
echo "window-modal boxes ($mode): every key of $ROUNDS rounds reached the box or the grid, in order"
