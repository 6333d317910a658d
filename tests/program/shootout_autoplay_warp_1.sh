#!/usr/bin/env bash
# --autoplay --warp 1: the scripted player wins the town Shootout and its stage line says so.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
source "$(dirname "$0")/../harness/shootout-lib.sh"
install_game
add_game_data
run_until_shootout_line 1 --autoplay --warp 1 --unpaced --window 160x120
[[ $STAGE_LINE == "stage 1 shootout won "* ]] || fail "--warp 1: '$STAGE_LINE', not a won Shootout"
echo ok
