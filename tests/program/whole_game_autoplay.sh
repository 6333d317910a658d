#!/usr/bin/env bash
# --autoplay from the title: a new game, the pairs picked on the big board, all twelve stages won, the
# win picture, the name typed into the high-score table, then EXIT from the main menu. The game is
# saved on the big board after the three town pairs (slot 0) and after the fifth pair (slot 1). The run
# is recorded; whole_game_replay replays that recording, and whole_game_resumed goes on from the save
# in slot 0 in a new process.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/whole-lib.sh"
install_game
add_game_data
recording=${VARKO_WHOLE_GAME_RECORDING:-$SCRATCH/whole.rec}
rm -f "$recording" "$recording.lines" "$recording.save0" "$recording.save1"
run_whole_game 3600 --autoplay --plan pair0,pair1,pair2,save0,pair3,pair4,save1 --unpaced \
  --window 320x240 --record "$recording"
check_every_stage_won
for slot in 0 1; do
  save=$(find_user_file "VarkoSave$slot")
  [[ -n $save ]] || fail "the game saved on the big board left no save in slot $slot"
  cp "$save" "$recording.save$slot"
done
scores=$(find_user_file HighScores)
[[ -n $scores ]] || fail "no high-score file was written"
grep -aq VARKO "$scores" || fail "the high-score file $scores does not hold the name VARKO"
printf '%s\n' "${STAGE_LINES[@]}" > "$recording.lines"
echo ok
