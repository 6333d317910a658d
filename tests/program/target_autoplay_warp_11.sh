#!/usr/bin/env bash
# --autoplay --warp 11: with its own autoplay seed the scripted gallery player shoots eight peppers and
# the stage line says the swamp's target practice is won.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
install_game
add_game_data
run_until_stage_line 11 --autoplay --warp 11 --unpaced --window 160x120
[[ $STAGE_LINE == "stage 11 target-practice won "* ]] || fail "--warp 11: '$STAGE_LINE', not a won target practice"
echo ok
