#!/usr/bin/env bash
# The quiet tries of this stop, one after another, each alone on CPUs 0 and 1.
set -u
B=/root/.cache/varnel/revisions/34f9b315261e4170944d2f595556978794b0d25e/build/app/varnel
T=/work/tries/s4; mkdir -p $T
echo "start $(date +%H:%M:%S) $(uptime)" >> $T/log
THIS=/work/wt-n104/build/app/varnel /work/tries/try.sh against:$B 10 $T/scan104 >> $T/log 2>&1
echo "104 done $(date +%H:%M:%S) $(uptime)" >> $T/log
THIS=/work/wt-n102/build/app/varnel /work/tries/try.sh against:$B 10 $T/passes102 >> $T/log 2>&1
echo "102 done $(date +%H:%M:%S) $(uptime)" >> $T/log
/work/tries/ci2/run.sh 10 >> $T/log 2>&1
echo "ci done $(date +%H:%M:%S) $(uptime)" >> $T/log
for v in jumps16 jumps32 loops32; do
  s=$(date +%s)
  (cd /work/wt-align-$v && taskset -c 0,1 tools/compare-layouts --json /work/tries/align/$v.json 7c7395a > /work/tries/align/$v.txt 2> /work/tries/align/$v.err)
  echo "align $v status $? $(( $(date +%s) - s )) s" >> $T/log
done
echo "align done $(date +%H:%M:%S) $(uptime)" >> $T/log
THIS=/work/wt-n101/build/app/varnel /work/tries/try.sh this-vs-copy 10 $T/copy >> $T/log 2>&1
echo "copy done $(date +%H:%M:%S) $(uptime)" >> $T/log
