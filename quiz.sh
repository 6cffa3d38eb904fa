#!/usr/bin/env bash
# One entry point: ./quiz.sh play | test | build | bench | package
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

build() { # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

cmd=${1:-play}; shift || true
case "$cmd" in
  play)
    scripts/setup.sh
    build build
    exec build/src/app/quiz "$@"
    ;;
  build)
    scripts/setup.sh
    build build
    ;;
  test)
    scripts/setup.sh
    build build
    (cd build && ctest --output-on-failure -j "$jobs")
    if [ "${QUIZ_SKIP_SANITIZE:-}" != 1 ]; then
      echo "== again under AddressSanitizer and UndefinedBehaviorSanitizer =="
      build build-asan -DQUIZ_SANITIZE=ON -DQUIZ_BUILD_BENCH=OFF
      (cd build-asan && ctest --output-on-failure -j "$jobs")
    fi
    ;;
  package)
    # A Release build without benchmarks, then the Debian package into out/.
    scripts/setup.sh
    build build-package -DCMAKE_BUILD_TYPE=Release -DQUIZ_BUILD_BENCH=OFF
    (cd build-package && cpack -G DEB -B ../out)
    rm -rf out/_CPack_Packages
    ls out/*.deb
    ;;
  bench)
    scripts/setup.sh
    build build-release -DCMAKE_BUILD_TYPE=Release
    for b in build-release/bench/bench_*; do [ -x "$b" ] && "$b" "$@"; done
    ;;
  *)
    echo "usage: ./quiz.sh play|test|build|bench|package [game options]" >&2
    exit 2
    ;;
esac
