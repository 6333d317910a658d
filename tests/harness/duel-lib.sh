# Shared steps of the duel's end-to-end tests. Sourced after program-lib.sh.

# Runs the game with `args...` in the background from another folder, until its standard output holds
# a line starting with "stage <stage> " (or it ends, or 200 seconds pass). A game that goes on after the
# line (a whole game rather than a warp) gets ten seconds to end by itself, then is stopped. Sets
# STAGE_LINE to that line (empty when none came).
run_until_stage_line() {  # stage args...
  local stage=$1
  shift
  (cd "$SCRATCH/elsewhere" && exec "$GAME_DIR/VarkoDustmere" "$@" > "$SCRATCH/out" 2> "$SCRATCH/err") &
  local pid=$! waited=0
  STAGE_LINE=
  while [[ $waited -lt 2000 ]]; do
    STAGE_LINE=$(grep -m1 "^stage $stage " "$SCRATCH/out" || true)
    [[ -n $STAGE_LINE ]] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
    waited=$((waited + 1))
  done
  for ((waited = 0; waited < 100; waited++)); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
}

# --autoplay --warp <stage> wins that duel.
check_warp_duel_won() {  # stage
  install_game
  add_game_data
  run_until_stage_line "$1" --autoplay --warp "$1" --unpaced --window 160x120
  [[ $STAGE_LINE == "stage $1 duel won "* ]] || fail "--warp $1: '$STAGE_LINE', not a won duel"
  echo ok
}
