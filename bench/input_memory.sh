#!/bin/bash
# Peak memory and time of check and compile on hostile input, one shape a
# process (the peak getrusage gives is the process's): the sizes of
# docs/internals.md by default, or the arguments given, passed on to
# input_memory_benchmarks (--lines N --line-bytes N --records N).
set -euo pipefail
bin=${BENCH_BIN:-build/bench/input_memory_benchmarks}
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(--lines 1000000 --line-bytes 100000000 --records 1000000)
for shape in CheckJunkLines CheckTenTimesTheJunkLines CompileJunkLines \
  CheckOneLineDescriptionLine CheckOneTrainDocumentLine CheckRepeatedSignals; do
  "$bin" "${sizes[@]}" --benchmark_filter="^BM_${shape}/" --benchmark_format=console \
    2>/dev/null | grep "^BM_"
done
