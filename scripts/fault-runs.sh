#!/bin/sh
# Repeats the fault runs of backup and restore and prints a table of tries, failures and
# data lost: kill -9 during backup, restore, pack, resize and paste; full disks on a
# small tmpfs (needs root, else left out); damaged backups; a second copy of the program
# started at random moments. The argument multiplies the number of tries (default 1,
# about 700 runs, under a minute). Exits non-zero when any run failed.
set -eu
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j "${JOBS:-4}" --target fault_runs >/dev/null
exec "$BUILD/tests/fault_runs" "${1:-1}"
