#!/usr/bin/env bash
# Unchanged tries beside load, each alone: with one CPU burner on CPU 1 and --metric cpu; then with
# a build of the project on CPU 1 (a clean build of a tree of its own, again and again).
set -u
T=/work/tries/s4; mkdir -p $T
n=${1:-10}
taskset -c 1 sh -c 'while :; do :; done' & burner=$!
THIS=/work/wt-n101/build/app/varnel /work/tries/try.sh this-vs-copy $n $T/burner --metric cpu >> $T/log 2>&1
kill $burner
echo "burner done $(date +%H:%M:%S) $(uptime)" >> $T/log
(while :; do taskset -c 1 cmake --build /tmp/busybuild --target varnel --clean-first -j1 >/dev/null 2>&1; done) & builder=$!
THIS=/work/wt-n101/build/app/varnel /work/tries/try.sh this-vs-copy $n $T/build-beside >> $T/log 2>&1
# (At 10:55 the loop was killed but its last build went on until 10:56:28, into the first try
# of phaseC.sh, which is kept apart: this is the kill as it should have been.)
kill $builder; wait $builder 2>/dev/null; pkill -f -- "--build /tmp/busybuild"; pkill -x ninja; sleep 1
echo "build-beside done $(date +%H:%M:%S) $(uptime)" >> $T/log
