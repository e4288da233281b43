#!/usr/bin/env bash
# The three alignment flags over layouts, each comparison alone on CPUs 0 and 1.
for v in jumps16 jumps32 loops32; do
  s=$(date +%s)
  (cd /work/wt-align-$v && taskset -c 0,1 tools/compare-layouts --json /work/tries/align/$v.json 7c7395a > /work/tries/align/$v.txt 2> /work/tries/align/$v.err)
  echo "align $v status $? $(( $(date +%s) - s )) s $(date +%H:%M:%S)" >> /work/tries/align/log
done
echo "ALIGN DONE" >> /work/tries/align/log
