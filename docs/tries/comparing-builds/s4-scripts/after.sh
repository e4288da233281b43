#!/usr/bin/env bash
# Once all.sh is done: the calibration set aside (kept), then one more uncalibrated try of this
# against a copy, for the one of copy2 that ran beside the end of a build.
until grep -q "ALL DONE" /work/tries/s4/log; do sleep 5; done
mkdir -p /work/tries/s4/calibration-kept
find ~/.cache/varnel -maxdepth 4 -type f -newer /work/tries/s4/calibrate.txt -o -maxdepth 4 -type f -name '*calib*' | grep -v revisions > /work/tries/s4/calibration-files.txt
cat /work/tries/s4/calibration-files.txt | while read f; do cp "$f" /work/tries/s4/calibration-kept/ && rm "$f"; done
THIS=/work/wt-n101/build/app/varnel /work/tries/try.sh this-vs-copy 1 /work/tries/s4/copy3 >> /work/tries/s4/log 2>&1
echo "AFTER DONE $(date +%H:%M:%S)" >> /work/tries/s4/log
