#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzz.cpp) in build-fuzz with clang, coverage
# instrumentation, AddressSanitizer (leak detection on) and UndefinedBehaviorSanitizer, and runs
# each target for SECONDS, several at once when the machine has the cores. Fails when any
# target reports a crash, a sanitizer finding, a leak, a time-out or running out of memory.
#
#   scripts/fuzz.sh SECONDS [TARGET...]      TARGET: dem, material, datafile, ... (default: all)
#
# Seeds come from fuzz/corpus/TARGET and the tests' fixtures (read only); what a run adds goes to
# build-fuzz/corpus/TARGET and is kept for the next run. A failing input is saved as
# build-fuzz/artifacts/TARGET-crash-... and the command that replays it is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift

build=build-fuzz
# setup.sh installs what the build needs (libFuzzer comes with libclang-rt-dev).
setup_log=$(mktemp)
if ! CC=clang CXX=clang++ BUILD_DIR=$build ./scripts/setup.sh -DSABRE_FUZZ=ON -DSABRE_BENCH=OFF \
  >"$setup_log" 2>&1; then
  cat "$setup_log"
  rm -f "$setup_log"
  exit 1
fi
rm -f "$setup_log"

targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name%_fuzz}")
  done
fi
for t in "${targets[@]}"; do
  if [[ ! -x $build/bin/${t}_fuzz ]]; then
    echo "fuzz: no target '$t' (have: $(cd fuzz && ls *_fuzz.cpp | sed 's/_fuzz.cpp//' | tr '\n' ' '))" >&2
    exit 2
  fi
done

jobs=$(nproc)
((jobs > ${#targets[@]})) && jobs=${#targets[@]}
((jobs < 1)) && jobs=1
mkdir -p "$build/fuzz-logs" "$build/artifacts"
echo "fuzz: ${#targets[@]} targets, $seconds s each, $jobs at a time"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local t=$1
  local corpus=$build/corpus/$t seeds=fuzz/corpus/$t
  local log=$build/fuzz-logs/$t.log
  local args=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -detect_leaks=1
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-")
  # A target's dictionary: fuzz/TARGET.dict, or the one of its family (surface_nodes: surface).
  if [[ -f fuzz/$t.dict ]]; then
    args+=(-dict="fuzz/$t.dict")
  elif [[ -f fuzz/${t%%_*}.dict ]]; then
    args+=(-dict="fuzz/${t%%_*}.dict")
  fi
  mkdir -p "$corpus"
  local dirs=("$corpus")
  [[ -d $seeds ]] && dirs+=("$seeds")
  # The data files among the tests' fixtures seed the data-file targets.
  [[ $t == datafile* && -d tests/data/datafile ]] && dirs+=(tests/data/datafile)
  local start=$SECONDS rc=0
  timeout --kill-after=10 $((seconds + 120)) "$build/bin/${t}_fuzz" "${args[@]}" "${dirs[@]}" \
    >"$log" 2>&1 || rc=$?
  local took=$((SECONDS - start))
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if ((rc == 0)) && ! grep -qE "ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|runtime error:|ERROR: libFuzzer" "$log"; then
    echo "fuzz: $t ok, ${runs:-?} runs in ${took} s, corpus $(ls "$corpus" | wc -l) new + $(ls "$seeds" 2>/dev/null | wc -l) seeds"
    return 0
  fi
  # One write for the whole report, so that the reports of parallel targets do not interleave.
  local report crash
  report="fuzz: $t FAILED (exit $rc after ${took} s); log $log"
  report+=$'\n'$(grep -E "ERROR:|SUMMARY:|runtime error:|Test unit written to" "$log" | head -20 | sed 's/^/  /')
  crash=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
  [[ -n $crash ]] && report+=$'\n'"  replay: $build/bin/${t}_fuzz $crash"
  printf '%s\n' "$report"
  return 1
}

pids=()
names=()
failed=0
passed=0
wait_one() {
  # Waits for the oldest running target and counts its outcome.
  if wait "${pids[0]}"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
}
for t in "${targets[@]}"; do
  ((${#pids[@]} >= jobs)) && wait_one
  run_one "$t" &
  pids+=($!)
  names+=("$t")
done
while ((${#pids[@]})); do wait_one; done

echo "fuzz: $passed passed, $failed failed"
((failed == 0))
