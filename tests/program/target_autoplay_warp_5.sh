#!/usr/bin/env bash
# --autoplay --warp 5: with its own autoplay seed the scripted gallery player shoots five peppers and
# the stage line says the town's target practice is won.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
install_game
add_game_data
run_until_stage_line 5 --autoplay --warp 5 --unpaced --window 160x120
[[ $STAGE_LINE == "stage 5 target-practice won "* ]] || fail "--warp 5: '$STAGE_LINE', not a won target practice"
echo ok
