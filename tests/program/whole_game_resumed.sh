#!/usr/bin/env bash
# The game whole_game_autoplay saved after the three town pairs, loaded in a new process with its own
# preferences folder and played on, ends as the game that went on without quitting: the same last six
# stage lines (score, lives, frames, state), the same save after the fifth pair, the win picture and
# the name in the high-score table.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/whole-lib.sh"
recording=${VARKO_WHOLE_GAME_RECORDING:?the recording whole_game_autoplay makes}
for f in "$recording.lines" "$recording.save0" "$recording.save1"; do
  [[ -f $f ]] || fail "no $f from a won whole game"
done
mapfile -t through < <(tail -n 6 "$recording.lines")
install_game
add_game_data
mkdir -p "$XDG_CONFIG_HOME/VarkoDustmere"
cp "$recording.save0" "$XDG_CONFIG_HOME/VarkoDustmere/VarkoSave0"
run_whole_game 2400 --autoplay --plan load0,pair3,pair4,save1 --unpaced --window 320x240
[[ $GAME_STATUS -eq 0 ]] || fail "the resumed game ended with status $GAME_STATUS"
[[ ${#STAGE_LINES[@]} -eq 6 ]] || fail "the resumed game printed ${#STAGE_LINES[@]} stage lines, not 6"
for i in "${!through[@]}"; do
  [[ ${STAGE_LINES[$i]} == "${through[$i]}" ]] ||
    fail "resumed: '${STAGE_LINES[$i]}', played through: '${through[$i]}'"
done
save=$(find_user_file VarkoSave1)
[[ -n $save ]] || fail "the resumed game did not save into slot 1"
cmp "$save" "$recording.save1" || fail "the resumed game's save differs from the one played through"
scores=$(find_user_file HighScores)
[[ -n $scores ]] && grep -aq VARKO "$scores" || fail "the resumed game's high-score table lacks VARKO"
echo ok
