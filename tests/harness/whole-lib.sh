# Shared steps of the whole-game end-to-end tests. Sourced after program-lib.sh.

# The twelve stages in the order a won game plays them, as their stage lines name them.
WHOLE_GAME_MODES=(duel shootout duel stampede duel target-practice duel shootout duel stampede duel target-practice)

# Runs the game with `args...` from another folder until it quits by itself, or `limit` seconds pass
# (then it is stopped and the test fails). Sets GAME_STATUS and STAGE_LINES (every "stage " line, in order).
run_whole_game() {  # limit args...
  local limit=$1
  shift
  (cd "$SCRATCH/elsewhere" && exec "$GAME_DIR/VarkoDustmere" "$@" > "$SCRATCH/out" 2> "$SCRATCH/err") &
  GAME_PID=$!
  local started=$SECONDS
  while kill -0 "$GAME_PID" 2> /dev/null; do
    if ((SECONDS - started > limit)); then
      kill "$GAME_PID" 2> /dev/null || true
      wait "$GAME_PID" 2> /dev/null || true
      fail "the game did not quit within $limit s; its stage lines: $(grep -c '^stage ' "$SCRATCH/out" || true)"
    fi
    sleep 1
  done
  set +e
  wait "$GAME_PID"
  GAME_STATUS=$?
  set -e
  mapfile -t STAGE_LINES < <(grep '^stage ' "$SCRATCH/out" || true)
  echo "whole game: $((SECONDS - started)) s, status $GAME_STATUS"
}

# The run ended by itself, and its stage lines are the twelve stages in order, each won.
check_every_stage_won() {
  [[ $GAME_STATUS -eq 0 ]] || fail "the game ended with status $GAME_STATUS"
  [[ ${#STAGE_LINES[@]} -eq 12 ]] || fail "${#STAGE_LINES[@]} stage lines, not twelve"
  local stage
  for stage in "${!WHOLE_GAME_MODES[@]}"; do
    [[ ${STAGE_LINES[$stage]} == "stage $stage ${WHOLE_GAME_MODES[$stage]} won "* ]] ||
      fail "line $stage: '${STAGE_LINES[$stage]}', not stage $stage won"
  done
}
