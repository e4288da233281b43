#!/usr/bin/env bash
# Keeps the tries' JSON (xz) in the docs, named by kind and order.
set -eu
D=/work/main/docs/tries
for kind in scan104 passes102 copy-vs-this itself calibrated burner build-beside; do
  [ -d /work/tries/s4/$kind ] || continue
  i=0
  for f in $(ls /work/tries/s4/$kind/*.json | sort -t- -k1,1); do
    i=$((i + 1)); xz -9c "$f" > $D/comparing-builds/s4-$kind-$i.json.xz
  done
done
# N: the twenty quiet tries of this against a copy; the first of copy2 ran beside the end of a build.
i=0
for f in $(ls /work/tries/s4/copy/*.json) $(ls /work/tries/s4/copy2/*.json | tail -n +2) $(ls /work/tries/s4/copy3/*.json); do
  i=$((i + 1)); xz -9c "$f" > $D/comparing-builds/s4-copy-$i.json.xz
done
xz -9c $(ls /work/tries/s4/copy2/*.json | head -1) > $D/comparing-builds/s4-copy-beside-late.json.xz
cp /work/tries/s4/log $D/comparing-builds/s4-log.txt
[ -f /work/tries/s4/calibrate.txt ] && cp /work/tries/s4/calibrate.txt $D/comparing-builds/s4-calibrate.txt
mkdir -p $D/fail-on
cp /work/tries/ci2/statuses.txt $D/fail-on/s4-statuses.txt
for d in /work/tries/ci2/unchanged-* /work/tries/ci2/dearer-*; do
  n=$(basename $d)
  for f in $d/answer-*.json; do b=$(basename $f .json); xz -9c "$f" > $D/fail-on/s4-$n-${b#answer-}.json.xz; done
done
mkdir -p $D/comparing-builds/s4-scripts
cp /work/tries/try.sh /work/tries/phaseA.sh /work/tries/phaseB.sh /work/tries/phaseC.sh /work/tries/all.sh /work/tries/ci2/ci-job.sh /work/tries/ci2/run.sh /work/tries/summ.py /work/tries/after.sh /work/tries/keep.sh $D/comparing-builds/s4-scripts/
echo kept
