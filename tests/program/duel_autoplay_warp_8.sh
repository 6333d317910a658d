#!/usr/bin/env bash
# --autoplay --warp 8: the scripted player wins duel 4 and its stage line says so.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
check_warp_duel_won 8
