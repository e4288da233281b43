#!/usr/bin/env bash
# N tries of each kind, taking turns: the unchanged tree (wt-n101) and the 3 %-dearer one (wt-n104).
set -u
n=$1; export BASE_REV=34f9b31 XDG_RUNTIME_DIR=/tmp/xdg-root
for ((i = 1; i <= n; i++)); do
  for kind in unchanged:/work/wt-n101 dearer:/work/wt-n104; do
    name=${kind%%:*}; tree=${kind#*:}; out=/work/tries/ci2/$name-$i; mkdir -p "$out"
    start=$(date +%s.%N)
    (cd "$tree" && taskset -c 0,1 /work/tries/ci2/ci-job.sh "$out" > "$out/job.txt" 2>&1); status=$?
    end=$(date +%s.%N)
    echo "$name $i status $status $(echo "$end - $start" | bc) s $(date +%H:%M:%S): $(head -2 "$out/job.txt" | tr '\n' ' ')" | tee -a /work/tries/ci2/statuses.txt
  done
done
