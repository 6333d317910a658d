#!/usr/bin/env bash
# The whole game whole_game_autoplay recorded replays to the same twelve stage lines: scores, lives,
# frames and state hashes, with the per-stage seeds the autoplay run used.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/whole-lib.sh"
recording=${VARKO_WHOLE_GAME_RECORDING:?the recording whole_game_autoplay makes}
[[ -f $recording && -f $recording.lines ]] || fail "no won whole-game recording at $recording"
mapfile -t recorded < "$recording.lines"
install_game
add_game_data
run_whole_game 3600 --replay "$recording" --unpaced
check_every_stage_won
for i in "${!recorded[@]}"; do
  [[ ${STAGE_LINES[$i]} == "${recorded[$i]}" ]] || fail "replay line $i: '${STAGE_LINES[$i]}', recorded '${recorded[$i]}'"
done
echo ok
