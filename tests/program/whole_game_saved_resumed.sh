#!/usr/bin/env bash
# A game saved on the big board, the program quit, started again and the save loaded, plays on to the
# same result as the game that went on without quitting: the same stage lines (score, lives, frames,
# state) and the same saved game at the end. Two short pairs (a duel and a Stampede each) keep it
# quick: the first run plays pair 1, saves into slot 0, plays pair 4 and saves into slot 1; the second
# loads slot 0, plays pair 4 and saves into slot 1 again.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/whole-lib.sh"
install_game
add_game_data
run_whole_game 900 --autoplay --plan pair1,save0,pair4,save1,end --unpaced --window 160x120
[[ $GAME_STATUS -eq 0 ]] || fail "the uninterrupted game ended with status $GAME_STATUS"
check_stage_lines "2 duel won 3" "3 stampede won 3" "8 duel won 3" "9 stampede won 3"
through=("${STAGE_LINES[@]:2}")
first=$(find_user_file VarkoSave0)
second=$(find_user_file VarkoSave1)
[[ -n $first && -n $second ]] || fail "the saves into slots 0 and 1 were not written"
cp "$second" "$SCRATCH/through.save"
rm "$second"

run_whole_game 600 --autoplay --plan load0,pair4,save1,end --unpaced --window 160x120
[[ $GAME_STATUS -eq 0 ]] || fail "the resumed game ended with status $GAME_STATUS"
[[ ${#STAGE_LINES[@]} -eq 2 ]] || fail "the resumed game printed ${#STAGE_LINES[@]} stage lines, not 2"
for i in 0 1; do
  [[ ${STAGE_LINES[$i]} == "${through[$i]}" ]] ||
    fail "resumed: '${STAGE_LINES[$i]}', played through: '${through[$i]}'"
done
second=$(find_user_file VarkoSave1)
[[ -n $second ]] || fail "the resumed game did not save into slot 1"
cmp "$second" "$SCRATCH/through.save" || fail "the resumed game's save differs from the one played through"
echo ok
