#!/usr/bin/env bash
# --autoplay from the title: through the main menu and the big board into duel 0, which it wins.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
install_game
add_game_data
run_until_stage_line 0 --autoplay --unpaced --window 160x120
[[ $STAGE_LINE == "stage 0 duel won "* ]] || fail "autoplay from the menu: '$STAGE_LINE', not a won duel"
echo ok
