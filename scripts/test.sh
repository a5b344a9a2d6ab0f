#!/usr/bin/env bash
# The one test command: installs what the build needs (Debian packages), configures
# and builds the release and the sanitizer configuration, and runs every test in both.
# Usage: scripts/test.sh            (from anywhere inside the checkout)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

. "$root/scripts/install_packages.sh"
install_missing_packages cmake g++ ninja-build libgtest-dev libgmock-dev libbenchmark-dev tmux \
  clang libclang-rt-dev libsqlite3-dev strace coreutils libfmt-dev libcairo2-dev libfreetype-dev \
  fonts-dejavu-core poppler-utils

# The layering first: it needs no build and fails at once.
"$root/scripts/check_layers.sh"

jobs=$(nproc)
build() {  # name, extra cmake arguments...
  local dir="$root/build/$1"; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
run() {  # name, what to do when the configuration has no tests (error or ignore)
  (cd "$root/build/$1" && ctest --output-on-failure -j "$jobs" --timeout 300 --no-tests="$2")
}

# Line tables only (-g1) in place of full debug information: stack traces, sanitizer
# reports and gdb backtraces keep their files and lines, and the builds take about a
# third less time to compile and link.
release_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
debug_flags=(-DCMAKE_CXX_FLAGS_DEBUG="-g1" -DCMAKE_C_FLAGS_DEBUG="-g1")
build release -DCMAKE_BUILD_TYPE=RelWithDebInfo "${release_flags[@]}"
build asan -DCMAKE_BUILD_TYPE=Debug "${debug_flags[@]}" -DQX_SANITIZE=ON -DQX_BENCHMARKS=OFF
if command -v clang++ >/dev/null; then
  # Each fuzz target runs 5 s from its seeds here (QX_FUZZ_SECONDS, 15 by default).
  build fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo "${release_flags[@]}" -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DQX_FUZZ=ON -DQX_BENCHMARKS=OFF -DQX_ONLY_FUZZ=ON \
    -DQX_FUZZ_SECONDS=5
fi

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run release error
run asan error
# The fuzz configuration has a test per fuzz target; none yet is not a failure.
if [ -d "$root/build/fuzz" ]; then run fuzz ignore; fi
echo "all tests passed"
