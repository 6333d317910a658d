#!/usr/bin/env bash
# --nodraw (what the seed search plays) is the drawn game without the pixels: for a gallery the scripted
# player wins and one it does not, the stage line is the drawn run's, and so is the input the player
# chose in every frame, although it aims with what the draw leaves behind (the view matrices, the
# culled flags, the skinned creatures' boxes) and flickering sparkles draw random numbers while drawn.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
install_game
add_game_data

check_same_play() {  # stage seed result
  local stage=$1 seed=$2 result=$3
  run_until_stage_line "$stage" --autoplay --warp "$stage" --seed "$seed" --unpaced --window 160x120 \
    --record "$SCRATCH/drawn.rec"
  local drawn=$STAGE_LINE
  [[ $drawn == "stage $stage target-practice $result "* ]] ||
    fail "drawn, stage $stage seed $seed: '$drawn', not $result"
  run_until_stage_line "$stage" --autoplay --warp "$stage" --seed "$seed" --nodraw --window 160x120 \
    --record "$SCRATCH/headless.rec"
  [[ $STAGE_LINE == "$drawn" ]] || fail "stage $stage seed $seed: --nodraw '$STAGE_LINE', drawn '$drawn'"
  cmp -s "$SCRATCH/drawn.rec" "$SCRATCH/headless.rec" ||
    fail "stage $stage seed $seed: the scripted player's input differs with --nodraw"
}

# Short runs picked from the seed search: 185 wins the town's gallery in 1199 frames, 44 runs out of
# time in the swamp's after 3721 (found again with SeedSearch when the gallery changes).
check_same_play 5 185 won
check_same_play 11 44 unwon
echo ok
