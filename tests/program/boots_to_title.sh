#!/usr/bin/env bash
# The real start-up order runs to the title picture with the theme song playing (the disk audio driver
# lets the test hear it), and closing the window there quits the orderly way: exit status 0, no alert,
# the preferences written to the private preferences folder.
source "$(dirname "$0")/../harness/program-lib.sh"
install_game
add_game_data
add_controller_db

audio=$SCRATCH/audio.raw
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio
prefs=$XDG_CONFIG_HOME/VarkoDustmere/Prefs

start_game
wait_for_window

# Silence until the theme starts at the end of the start-up; any non-zero sample means it plays.
heard=0
for _ in $(seq 300); do
  kill -0 "$GAME_PID" 2> /dev/null || fail "the game ended during its start-up"
  if [[ -s $audio ]] && [[ $(tr -d '\0' < "$audio" | head -c 16 | wc -c) -gt 0 ]]; then heard=1; break; fi
  sleep 0.1
done
[[ $heard -eq 1 ]] || fail "no theme song on the audio device"

# The title stays for 40 seconds; a second later the game must still be showing it, alert-free.
sleep 1
kill -0 "$GAME_PID" 2> /dev/null || fail "the game did not stay on the title picture"
if grep -q 'Alert' "$SCRATCH/out"; then fail "an alert during the start-up"; fi

"$CLOSE_WINDOW" "$WINDOW_ID"
wait_for_exit
[[ $GAME_STATUS -eq 0 ]] || fail "exit status $GAME_STATUS after closing the window on the title"
if grep -q -e 'Uncaught exception' -e '\[message box\]' "$SCRATCH/err"; then fail "an alert was shown"; fi
if grep -q 'Alert' "$SCRATCH/out"; then fail "an alert while quitting"; fi
grep -qx "Wrote Prefs" "$SCRATCH/out" || fail "no 'Wrote Prefs' line"
[[ $(stat -c %s "$prefs" 2> /dev/null) == 22 ]] || fail "no 22-byte $prefs"
printf 'NewVarkoPrefV02\0\2\1\0\0\0\0' | cmp -s - "$prefs" || fail "unexpected preferences bytes"
echo ok
