#!/usr/bin/env bash
# The rest of the unchanged kinds, each alone: ten more of this against a copy, ten of a copy
# against this, ten of this against itself; then a calibration and ten after it.
set -u
T=/work/tries/s4; mkdir -p $T
V=/work/wt-n101/build/app/varnel
export XDG_RUNTIME_DIR=/tmp/xdg-root
THIS=$V /work/tries/try.sh this-vs-copy 10 $T/copy2 >> $T/log 2>&1
echo "copy2 done $(date +%H:%M:%S) $(uptime)" >> $T/log
THIS=$V /work/tries/try.sh copy-vs-this 10 $T/copy-vs-this >> $T/log 2>&1
echo "copy-vs-this done $(date +%H:%M:%S) $(uptime)" >> $T/log
THIS=$V /work/tries/try.sh this-vs-itself 10 $T/itself >> $T/log 2>&1
echo "itself done $(date +%H:%M:%S) $(uptime)" >> $T/log
s=$(date +%s); taskset -c 0,1 $V --bench --calibrate --time 120 > $T/calibrate.txt 2>&1; echo "calibrate status $? $(( $(date +%s) - s )) s $(date +%H:%M:%S)" >> $T/log
THIS=$V /work/tries/try.sh this-vs-copy 10 $T/calibrated >> $T/log 2>&1
echo "calibrated done $(date +%H:%M:%S) $(uptime)" >> $T/log
