#!/usr/bin/env bash
# Preferences asking for more multisampling than the display offers (8 samples; Xvfb has only 4):
# one line on standard output, a window without multisampling, and the preference saved back as off.
source "$(dirname "$0")/../harness/program-lib.sh"
install_game
add_game_data
add_controller_db

prefs_dir="$XDG_CONFIG_HOME/VarkoDustmere"
mkdir -p "$prefs_dir"
# anaglyph 2, windowed, multisampling level 3 (8 samples), display 0
printf 'NewVarkoPrefV02\0\2\0\3\0\0\0' > "$prefs_dir/Prefs"

start_game
wait_for_window
"$CLOSE_WINDOW" "$WINDOW_ID"
wait_for_exit
[[ $GAME_STATUS -eq 0 ]] || fail "exit status $GAME_STATUS"
[[ $(grep -c "Couldn't create SDL window with the requested MSAA level. Retrying without MSAA..." "$SCRATCH/out") -eq 1 ]] ||
  fail "no single retry line on standard output"
printf 'NewVarkoPrefV02\0\2\0\0\0\0\0' | cmp -s - "$prefs_dir/Prefs" || fail "the saved preference still asks for multisampling"
echo ok
