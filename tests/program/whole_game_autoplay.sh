#!/usr/bin/env bash
# --autoplay from the title: a new game, the pairs picked on the big board, all twelve stages won, the
# win picture, the name typed into the high-score table, then EXIT from the main menu. The run is
# recorded; whole_game_replay replays that recording.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/whole-lib.sh"
install_game
add_game_data
recording=${VARKO_WHOLE_GAME_RECORDING:-$SCRATCH/whole.rec}
rm -f "$recording" "$recording.lines"
run_whole_game 3600 --autoplay --unpaced --window 320x240 --record "$recording"
check_every_stage_won
scores=$(find_user_file HighScores)
[[ -n $scores ]] || fail "no high-score file was written"
grep -aq VARKO "$scores" || fail "the high-score file $scores does not hold the name VARKO"
printf '%s\n' "${STAGE_LINES[@]}" > "$recording.lines"
echo ok
