#!/usr/bin/env bash
# Runs ./test.sh pinned to two cores while a CPU hog (stress-ng) keeps the
# same two cores busy: the suite must hold on a loaded two-core machine.
#
#   scripts/stress-test.sh [-n RUNS] [ctest arguments...]
#
# CORES (default 0,1) picks the cores, HOGS (default 2) the number of hog
# workers on them. Each run's result and time are printed at the end; the
# exit status is that of the last failed run (0 when all passed).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=1
if [ "${1:-}" = "-n" ]; then
  runs=$2
  shift 2
fi
cores=${CORES:-0,1}
hogs=${HOGS:-2}

command -v stress-ng >/dev/null || "$top/scripts/install-deps.sh" stress-ng

hog=""
stop_hog() {
  if [ -n "$hog" ]; then
    kill "$hog" 2>/dev/null
    wait "$hog" 2>/dev/null
    hog=""
  fi
}
# An interrupt ends the script (and so the hog): the runs left would run
# without the hog.
trap stop_hog EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The hog runs at the suite's own priority for as long as the runs take.
taskset -c "$cores" stress-ng --cpu "$hogs" --taskset "$cores" --timeout 0 --quiet &
hog=$!

status=0
summary=()
for ((run = 1; run <= runs; run++)); do
  echo "=== stress run $run of $runs: ./test.sh on cores $cores beside $hogs hog(s)"
  start=$(date +%s)
  taskset -c "$cores" "$top/test.sh" "$@"
  rc=$?
  took=$(( $(date +%s) - start ))
  if [ $rc -eq 0 ]; then
    summary+=("run $run: passed in ${took} s")
  else
    summary+=("run $run: FAILED (exit $rc) after ${took} s")
    status=$rc
  fi
done
stop_hog
printf '%s\n' "${summary[@]}"
exit $status
