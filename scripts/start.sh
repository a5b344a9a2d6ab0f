#!/usr/bin/env bash
# The one command that starts the payroll module on a sample company: installs what the
# build needs (Debian packages), builds the programs, makes a sample installation in
# FOLDER (or reuses the one there) and starts the payroll module menu on this terminal.
#
# Usage: scripts/start.sh [FOLDER]        (default FOLDER: ~/qxpay-sample)
#        TERMNO=1 scripts/start.sh [FOLDER]   a second station, console 1, beside the first
#
# QX_PREBUILT=DIR takes the programs from the bin/ folder DIR instead of building them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$HOME/qxpay-sample}
console=${TERMNO:-0}

programs=(QXPY0002.EXE QXPY0602.EXE QXPY0702.EXE QAVIKC.EXE QAVIK.EXE UTIL0002.EXE)

if [ -n "${QX_PREBUILT:-}" ]; then
  bin=$(cd "$QX_PREBUILT" && pwd)
else
  . "$root/scripts/install_packages.sh"
  install_missing_packages cmake g++ ninja-build libgtest-dev libgmock-dev libfmt-dev \
    libcairo2-dev libfreetype-dev fonts-dejavu-core
  build="$root/build/run"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BENCHMARKS=OFF \
    >/dev/null
  cmake --build "$build" -j "$(nproc)" --target qxkit qxpy0002 qxpy0602 qxpy0702 qavikc qavik \
    util0002
  bin="$build/bin"
fi

mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
if [ ! -e "$folder/AUSER/UTCONFIG.DAT" ]; then
  # The path table holds folders of at most 51 characters, the longest FOLDER/AUSER/WORK/;
  # a longer folder is named relative to the installation, where the stations run.
  relative=()
  longest="$folder/AUSER/WORK/"
  if [ ${#longest} -gt 51 ]; then relative=(--relative); fi
  "$bin/qxkit" install "${relative[@]}" "$folder"
  "$bin/qxkit" sample "$folder"
fi
# The programs live in APROGS: the company file's program locations point there.
for p in "${programs[@]}"; do
  ln -sfn "$bin/$p" "$folder/APROGS/$p"
done

cd "$folder"
export AUSER="$folder/AUSER/" AFILES="$folder/AFILES/" APROGS="$folder/APROGS/" TERMNO="$console"
exec "$folder/APROGS/QXPY0002.EXE" QXPY0002.OVR
