#!/bin/sh
# Builds everything and runs every test: once with g++, once with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, which also fuzzes the records file.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs="$(nproc)"

# The tests see an environment of their own: a UTF-8 locale, their own home, no display.
# No test may run past 120 s.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
clean() { env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 HOME="$home" "$@"; }

# PRYGUNETS_WERROR=ON (as CI sets it) makes compiler warnings errors.
werror="-DPRYGUNETS_WERROR=${PRYGUNETS_WERROR:-OFF}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "$werror"
cmake --build build -j"$jobs"
(cd build && clean ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 120)

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DBUILD_TESTING=ON -DPRYGUNETS_SANITIZE=ON -DPRYGUNETS_FUZZ=ON "$werror"
cmake --build build-asan -j"$jobs"
supp="$(pwd)/tests/lsan.supp"
# The llvm-symbolizer of the clang that built it, for readable stacks.
symbolizer="$(clang++ -print-prog-name=llvm-symbolizer)"
cd build-asan
clean ASAN_SYMBOLIZER_PATH="$symbolizer" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS="suppressions=$supp:print_suppressions=0" \
  ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 120
