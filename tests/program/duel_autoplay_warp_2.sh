#!/usr/bin/env bash
# --autoplay --warp 2: the scripted player wins duel 1 and its stage line says so.
source "$(dirname "$0")/../harness/program-lib.sh"
source "$(dirname "$0")/../harness/duel-lib.sh"
check_warp_duel_won 2
