#!/usr/bin/env bash
# The game started from another working directory finds the Data folder beside it, opens a 4:3
# window, and quits with status 0 and no alert when asked to close (the window's close request, or
# a termination signal).
source "$(dirname "$0")/../harness/program-lib.sh"
install_game
add_game_data
add_controller_db

start_game
wait_for_window
read -r width height < <(xdotool getwindowgeometry "$WINDOW_ID" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[[ -n ${width:-} && -n ${height:-} ]] || fail "no window geometry"
# 4:3 within a pixel of rounding.
(( ${width} * 3 - ${height} * 4 <= 4 && ${height} * 4 - ${width} * 3 <= 4 )) || fail "window ${width}x${height} is not 4:3"
"$CLOSE_WINDOW" "$WINDOW_ID"
wait_for_exit
[[ $GAME_STATUS -eq 0 ]] || fail "exit status $GAME_STATUS after a close request"
if grep -q -e 'Uncaught exception' -e '\[message box\]' "$SCRATCH/err"; then fail "an alert was shown"; fi

# Without a controller database the game warns and carries on; a termination signal still quits in order.
rm "$GAME_DIR/Data/System/gamecontrollerdb.txt"
start_game
wait_for_window
kill -TERM "$GAME_PID"
wait_for_exit
[[ $GAME_STATUS -eq 0 ]] || fail "exit status $GAME_STATUS after SIGTERM"
grep -q "Couldn't load gamecontrollerdb.txt!" "$SCRATCH/err" || fail "no controller database warning"
echo "ok: ${width}x${height}"
