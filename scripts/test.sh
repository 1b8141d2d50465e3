#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the optimised build's tests, the
# sanitizer build's tests, and each fuzz target for a short, bounded time on its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# Shader constant registers have names (resources/shaders/ShaderRegisters.inc, read in C++ through
# engine/core/ShaderRegisters.h): engine code passes those, never a bare register number.
if bare=$(grep -rnE --include='*.cpp' --include='*.h' 'Set(Vertex|Pixel)ShaderConstant[FIB]?\(\s*[0-9]+' engine); then
  echo "$bare"
  echo "bare shader register numbers in engine/: use the kReg names of engine/core/ShaderRegisters.h"
  exit 1
fi

scripts/install-deps.sh

# One locale wherever this runs: ccache keys on it, so a run from another shell still hits the
# cache, and the tests see the same number and text formatting.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE LC_CTYPE LC_MESSAGES

# The GL driver keeps compiled shaders in a cache of its own, under the home folder unless told
# otherwise: each clone gets its own, so no run reads what another machine or build wrote.
export MESA_SHADER_CACHE_DIR="$root/build/mesa-shader-cache"

jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs
# Window programs run side by side, each on its own display, half as many as there are cores (at
# least two): each also draws with the software rasterizer, which takes every core it is given.
displays=$(( jobs / 2 > 2 ? jobs / 2 : 2 ))
# The software rasterizer starts a thread per core in every program that draws; with programs side
# by side those threads only contend for the cores and wait on each other: each program gets its
# share of the cores instead.
export LP_NUM_THREADS=$(( jobs / displays > 1 ? jobs / displays : 1 ))
mkdir -p build
printf '{"version":{"major":1,"minor":0},"local":[{"displays":[{"id":"0","slots":%d}]}]}\n' "$displays" \
  >build/ctest-resources.json
# Tests that open windows run on a virtual display; the rest need none.
with_display() {
  if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}
run_ctest() {
  local preset=$1
  shift
  with_display ctest --preset "$preset" -j "$jobs" --resource-spec-file "$root/build/ctest-resources.json" \
    --output-on-failure "$@" && return 0
  report_failures "$preset"
  return 1
}
# A failing test's output scrolls far up a long log, and only the log's end may be kept: each failed
# test's telling lines are printed again at the very end, from every run of it; then it runs once
# more alone: in the optimised build under gdb for the stack of the thread that crashed, in the
# sanitizer build with the leak checker's own account.
report_failures() {
  local preset=$1
  local failed="build/$preset/Testing/Temporary/LastTestsFailed.log"
  [ -f "$failed" ] || return 0
  while IFS=: read -r _ name; do
    echo "== failed: $name"
    awk -v name="$name" '
      $0 ~ ("Testing: " name "$") { inside = 1; kept = 0; seen = 0; next }
      inside && /^<end of output>$/ {
        # Nothing telling (a crash without words): the last lines it printed.
        if (kept == 0) for (i = (seen > 15 ? seen - 15 : 0); i < seen; i++) print last[i % 15]
        inside = 0; print "--"; next
      }
      inside { last[seen++ % 15] = $0 }
      inside && kept < 40 && /Failure|FAILED|ERROR|SUMMARY|Sanitizer|runtime error|terminate|what\(\)|Expected|Which is|Value of|Actual|  #[0-9]+ |[Aa]bort|[Ss]egmentation/ { print; kept++ }
    ' "build/$preset/Testing/Temporary/LastTest.log"
    local info command dir
    info=$(ctest --preset "$preset" -N -V -R "^${name}\$" | sed -n 's/^[0-9]*: //p')
    command=$(sed -n 's/^Test command: //p' <<<"$info")
    dir=$(sed -n 's/^Working Directory: //p' <<<"$info")
    local -a env_vars=()
    while read -r assignment; do env_vars+=("$assignment"); done < <(sed -n '/^Environment variables:/,$p' <<<"$info" | sed -n 's/^ \([A-Za-z_][A-Za-z0-9_]*=.*\)$/\1/p')
    if [ "$preset" = default ]; then
      (cd "${dir:-.}" && eval "with_display env ${env_vars[*]+"${env_vars[*]@Q}"} gdb -q -batch -return-child-result -iex 'set debuginfod enabled off' -ex 'set print thread-events off' -ex 'set print inferior-events off' \
          -ex run -ex 'bt 25' --args $command") 2>&1 | grep -v '^\[\|^$\|^Running main\|^Note: Google' | tail -n 40 || true
    else
      # The sanitizers stop under a debugger: once more alone, with the leak checker saying what it did.
      (cd "${dir:-.}" && eval "with_display env LSAN_OPTIONS='$LSAN_OPTIONS:verbosity=1:log_threads=1' ${env_vars[*]+"${env_vars[*]@Q}"} $command") 2>&1 |
          grep -v '^\[\|^$\|^Running main\|^Note: Google' | tail -n 30 || true
    fi
  done <"$failed"
}

echo "== optimised build"
cmake --preset default >/dev/null
cmake --build --preset default
# A GL test on Mesa's software rasterizer has been seen to abort once on a loaded machine and pass
# on every rerun; a second run tells that apart from a real failure, which fails both times.
run_ctest default --repeat until-pass:2

echo "== sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
# The leak checker's tracking of dynamically loaded libraries' thread-local blocks has been seen
# to record a bogus block for the GL driver's compiler and crash the leak check of a passing test;
# those blocks are still scanned as ordinary heap, reached from the thread's own TLS.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
cmake --preset asan >/dev/null
cmake --build --preset asan
# Under heavy load LeakSanitizer's exit-time tracer now and then crashes on a thread that is
# ending, after the test itself has passed; a second run tells that apart from a real failure,
# which fails both times.
run_ctest asan --repeat until-pass:2

echo "== fuzz targets"
# As many targets at once as there are cores, each for a short, bounded time on its seeds.
fuzz_one() {
  local fuzzer=$1 name work status=0
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  # New inputs go to the scratch folder; the seeds in the repository stay as they are.
  "$fuzzer" -max_total_time="$ZELTA_FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
      -print_final_stats=0 "$work" "$root/fuzz/corpus/$name" >"$work.log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    echo "$name: $(tail -n 1 "$work.log")"
  else
    cat "$work.log"
    echo "fuzz target $name failed"
  fi
  rm -rf "$work" "$work.log"
  return "$status"
}
export -f fuzz_one
export root ZELTA_FUZZ_SECONDS=${ZELTA_FUZZ_SECONDS:-15}
find build/asan/fuzz -maxdepth 1 -name 'fuzz_*' -type f -executable -print0 | sort -z |
  xargs -0 -P "$jobs" -I{} bash -c 'fuzz_one "$1"' _ {} || { echo "fuzz targets failed"; exit 1; }
echo "all tests passed"
