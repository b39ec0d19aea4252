#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a bounded time on a copy
# of its seed corpus. Not part of the test suite: run it by hand, as a benchmark is run.
#   fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]      default 90 s, every target
# Environment: LUMORA_FUZZ_BUILD (build folder, default /tmp/lumora-fuzz-build),
#              LUMORA_FUZZ_OUT (work folder for corpora, crashes and logs, default /tmp/lumora-fuzz).
# A crash leaves crash-* files in $LUMORA_FUZZ_OUT/<target>/; turn each into a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECONDS_PER_TARGET=${1:-90}
shift || true
BUILD=${LUMORA_FUZZ_BUILD:-/tmp/lumora-fuzz-build}
OUT=${LUMORA_FUZZ_OUT:-/tmp/lumora-fuzz}
ALL_TARGETS=(fuzz_queue_file fuzz_folders_file fuzz_picture fuzz_bmp)
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=("${ALL_TARGETS[@]}")

# clang and its libFuzzer runtime are only needed here, not by the build or the tests.
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "needs clang and libFuzzer: apt-get install -y clang libclang-rt-14-dev" >&2
  exit 2
fi
SAN="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DLUMORA_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" >/dev/null
cmake --build "$BUILD" --target "${TARGETS[@]}"

# GTK is not involved, but the framework's leak reports at exit are noise for a time-bounded run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
printf '%-20s %12s %10s %8s  %s\n' target executions exec/s corpus result
for t in "${TARGETS[@]}"; do
  seeds=$ROOT/fuzz/corpus/${t#fuzz_}
  work=$OUT/$t
  mkdir -p "$work/corpus"
  cp -n "$seeds"/* "$work/corpus/" 2>/dev/null || true
  log=$work/fuzz.log
  # -rss_limit_mb keeps a decoder that allocates too much from passing unnoticed; -timeout flags hangs.
  set +e
  (cd "$work" && "$BUILD/bin/$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
     -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/" corpus >"$log" 2>&1)
  rc=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  files=$(find "$work/corpus" -type f | wc -l)
  result=clean
  if [ $rc -ne 0 ]; then
    result="FINDING (exit $rc): $(ls "$work" | grep -E '^(crash|leak|timeout|oom)-' | tr '\n' ' ')"
    status=1
  fi
  printf '%-20s %12s %10s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "$files" "$result"
done
echo "logs and artifacts: $OUT/<target>/"
exit $status
