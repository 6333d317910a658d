# Shared steps of the Shootout's end-to-end tests. Sourced after program-lib.sh and duel-lib.sh.

# As duel-lib's run_until_stage_line, but waits up to 500 seconds: a town Shootout walks about 90
# seconds of game time, which takes longer than that on a loaded machine.
run_until_shootout_line() {  # stage args...
  local stage=$1
  shift
  (cd "$SCRATCH/elsewhere" && exec "$GAME_DIR/VarkoDustmere" "$@" > "$SCRATCH/out" 2> "$SCRATCH/err") &
  local pid=$! waited=0
  STAGE_LINE=
  while [[ $waited -lt 5000 ]]; do
    STAGE_LINE=$(grep -m1 "^stage $stage " "$SCRATCH/out" || true)
    [[ -n $STAGE_LINE ]] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
    waited=$((waited + 1))
  done
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
}
