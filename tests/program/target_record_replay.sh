#!/usr/bin/env bash
# A recorded autoplay target practice replays to the same stage line: score, lives, frames and state
# hash. The gallery is all chance and aim, so this holds only if every random draw and every shot
# comes out the same.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
install_game
add_game_data
run_until_stage_line 5 --autoplay --warp 5 --unpaced --window 160x120 --record "$SCRATCH/gallery.rec"
recorded=$STAGE_LINE
[[ $recorded == "stage 5 target-practice won "* ]] || fail "recording: '$recorded', not a won target practice"
run_until_stage_line 5 --replay "$SCRATCH/gallery.rec" --unpaced
[[ $STAGE_LINE == "$recorded" ]] || fail "replay: '$STAGE_LINE', recorded '$recorded'"
echo ok
