#!/usr/bin/env bash
# try.sh KIND N OUTDIR [OPTIONS...]: N tries of one kind, each alone on CPUs 0 and 1.
#   KIND: this-vs-copy | copy-vs-this | this-vs-itself | against:PROGRAM (THIS=... env for this build)
set -u
kind=$1; n=$2; out=$3; shift 3
this=${THIS:-/work/main/build/app/varnel}
mkdir -p "$out"
export XDG_RUNTIME_DIR=/tmp/xdg-root
for ((i = 1; i <= n; i++)); do
  copy=$(mktemp -d /tmp/varnel-try.XXXXXX)/varnel
  cp "$this" "$copy"
  case "$kind" in
    this-vs-copy) lead=$this; other=$copy ;;
    copy-vs-this) lead=$copy; other=$this ;;
    this-vs-itself) lead=$this; other=$this ;;
    against:*) lead=$this; other=${kind#against:} ;;
  esac
  name=$out/$(echo "$kind" | tr '/:' '__')-$(date +%H%M%S)-$i
  start=$(date +%s.%N)
  taskset -c 0,1 "$lead" --bench --against "$other" --json "$name.json" "$@" > "$name.txt" 2>&1
  status=$?
  end=$(date +%s.%N)
  echo "$name status $status $(echo "$end - $start" | bc) s: $(head -1 "$name.txt")"
  rm -rf "$(dirname "$copy")"
done
