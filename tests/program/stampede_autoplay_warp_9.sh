#!/usr/bin/env bash
# --autoplay --warp 9: the scripted player wins the Stampede and its stage line says so.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
install_game
add_game_data
run_until_stage_line 9 --autoplay --warp 9 --unpaced --window 160x120
[[ $STAGE_LINE == "stage 9 stampede won "* ]] || fail "--warp 9: '$STAGE_LINE', not a won Stampede"
echo ok
