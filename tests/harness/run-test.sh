#!/usr/bin/env bash
# Runs one test process in a sealed environment:
#   - a private, empty preferences folder (never the real user's),
#   - SDL's dummy audio driver (these machines have no sound card),
#   - alerts printed to the console instead of shown in a blocking box,
#   - with --display, a private X server from xvfb-run.
# Listing tests (gtest discovery) never starts an X server.
set -u
want_display=0
if [[ "${1:-}" == "--display" ]]; then
  want_display=1
  shift
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/varko-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config" "$scratch/home"
export XDG_CONFIG_HOME="$scratch/config"
export HOME="$scratch/home"
export VARKO_TEST_SCRATCH="$scratch"
export VARKO_HEADLESS_ALERTS=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

for arg in "$@"; do
  [[ "$arg" == --gtest_list_tests ]] && want_display=0
done

if [[ $want_display -eq 1 ]]; then
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$@"
else
  "$@"
fi
