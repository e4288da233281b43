#!/usr/bin/env bash
# The counts over layouts: each comparison over 6 layouts alone on CPUs 0 and 1, default options,
# all against 7c7395a's layouts 1-6. Kinds take turns: same, dearer (104), 102, same.
set -u
T=/work/tries/l40
export XDG_RUNTIME_DIR=/tmp/xdg-root
log() { echo "$(date +%H:%M:%S) $*" >> $T/log; }
one() { # KIND TREE N
  local s=$(date +%s)
  (cd /work/$2 && taskset -c 0,1 tools/compare-layouts --json $T/$1-$3.json 7c7395a > $T/$1-$3.txt 2> $T/$1-$3.err)
  log "$1 $3 status $? $(( $(date +%s) - s )) s load $(cut -d' ' -f1-3 /proc/loadavg)"
}
log "start; load $(cut -d' ' -f1-3 /proc/loadavg)"
for i in 1 2 3 4 5 6 7 8 9 10; do
  one same wt-same $((2*i+1))
  [ $i -le 9 ] && one p104 wt-p104 $((i+1))
  one p102 wt-p102 $i
  [ $i -le 8 ] && one same wt-same $((2*i+2))
done
log "DONE"
