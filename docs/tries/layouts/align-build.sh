#!/usr/bin/env bash
# Three trees of 7c7395a, each with one alignment flag on the wireframe passes, each in layouts 7 to 12.
set -eu
for v in jumps16:-falign-jumps=16 jumps32:-falign-jumps=32 loops32:-falign-loops=32; do
  name=${v%%:*}; flag=${v#*:}
  tree=/work/wt-align-$name
  [ -d "$tree" ] || git -C /work/main worktree add --detach "$tree" 7c7395a
  grep -q falign "$tree/render/CMakeLists.txt" || printf 'set_source_files_properties(WireframePasses.cpp PROPERTIES COMPILE_OPTIONS "%s")\n' "$flag" >> "$tree/render/CMakeLists.txt"
  (cd "$tree" && cmake --preset default >/dev/null && cmake --build --preset default --target varnel-layouts)
  for seed in 7 8 9 10 11 12; do
    folder=$tree/build/layout-$seed
    [ -f "$folder/CMakeCache.txt" ] || (cd "$tree" && cmake --preset default -B "$folder" -D VARNEL_LAYOUT_SEED=$seed -D VARNEL_BUILD_TESTS=OFF -D VARNEL_BUILD_BENCHMARKS=OFF)
    cmake --build "$folder" --target varnel
    "$folder/app/varnel" --version
  done
done
echo ALL BUILT
