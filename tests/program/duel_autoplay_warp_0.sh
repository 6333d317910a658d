#!/usr/bin/env bash
# --autoplay --warp 0: the scripted player wins duel 0 and its stage line says so.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
check_warp_duel_won 0
