#!/usr/bin/env bash
# --autoplay --warp 7: the scripted player wins the swamp Shootout (its frogmen, aliens and ghosts too).
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
source "$(dirname "$0")/../harness/shootout-lib.sh"
install_game
add_game_data
run_until_shootout_line 7 --autoplay --warp 7 --unpaced --window 160x120
[[ $STAGE_LINE == "stage 7 shootout won "* ]] || fail "--warp 7: '$STAGE_LINE', not a won Shootout"
echo ok
