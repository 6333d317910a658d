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

# STAGE_LINES are, in order, the stages, results and lives given as "<stage> <mode> <result> <lives>";
# every line also keeps the score of the line before it (0 before the first) unless it is won: the
# points of a failed attempt are taken back with the life.
check_stage_lines() {  # "stage mode result lives"...
  [[ ${#STAGE_LINES[@]} -eq $# ]] || fail "${#STAGE_LINES[@]} stage lines, not $#: $(printf '\n%s' "${STAGE_LINES[@]}")"
  local i=0 previous_score=0 expected stage mode result lives score
  for expected in "$@"; do
    read -r stage mode result lives <<< "$expected"
    [[ ${STAGE_LINES[$i]} == "stage $stage $mode $result score "*" lives $lives frames "* ]] ||
      fail "line $i: '${STAGE_LINES[$i]}', not stage $stage $mode $result with $lives lives"
    score=$(awk '{print $6}' <<< "${STAGE_LINES[$i]}")
    if [[ $result != won && $score -ne $previous_score ]]; then
      fail "line $i: '${STAGE_LINES[$i]}' keeps points of the failed attempt (score before it: $previous_score)"
    fi
    previous_score=$score
    i=$((i + 1))
  done
}

# The one file called `name` under the private preferences folders.
find_user_file() {  # name
  find "$XDG_CONFIG_HOME" "$HOME" -type f -name "$1" | head -n 1
}
