#!/usr/bin/env bash
# --soak: every stage played in turn in one process (the twelve of them, then the first two again),
# undrawn. Each play must give back every memory block it took, so after each the layer's live blocks
# are at their count before the first; the run ends with status 0 and leaves the preferences readable.
source "$(dirname "$0")/../harness/program-lib.sh"
install_game
add_game_data

plays=14
set +e
(cd "$SCRATCH/elsewhere" && timeout 600 "$GAME_DIR/VarkoDustmere" --autoplay --warp 0 --seed 1 --soak $plays \
  --nodraw --window 160x120 > "$SCRATCH/out" 2> "$SCRATCH/err")
status=$?
set -e
[[ $status -eq 0 ]] || fail "the soak ended with status $status"

for ((play = 0; play < plays; play++)); do
  stage=$((play % 12))
  grep -q "^stage $stage [a-z-]* \(won\|lost\|unwon\) " "$SCRATCH/out" || fail "no stage line for stage $stage"
  line=$(grep "^soak $play stage $stage seed $((1 + play)) live blocks " "$SCRATCH/out") ||
    fail "no soak line for play $play"
  [[ $line != *MISMATCH* ]] || fail "play $play left the live blocks changed: $line"
done
[[ $(grep -c '^stage ' "$SCRATCH/out") -eq $plays ]] || fail "not $plays stage lines"
echo ok
