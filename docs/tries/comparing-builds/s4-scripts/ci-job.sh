#!/usr/bin/env bash
# The CI job of docs/ci-and-history.md, as a job of the tree at hand runs it, against the build of
# BASE_REV (the branch it is to go into). Writes answer.md / answer-BUDGET.json in the folder given.
set -uo pipefail
out=$1
cmake --preset default >/dev/null && cmake --build --preset default --target varnel >/dev/null || exit 1
base=$(tools/build-revision "$BASE_REV" 2>/dev/null) || exit 1

# Not decided (5) is timed again with twice the budget, twice at the most.
for budget in 60 120 240; do
    build/app/varnel --bench --against "$base" --ways scan --fail-on slower:scan --time "$budget" \
        --format markdown --json "$out/answer-$budget.json" >"$out/answer-$budget.md"
    status=$?
    [ "$status" -eq 5 ] || break
done
case $status in
    0) echo "Scan Lines is not slower" ;;
    3) echo "Scan Lines is slower:"; head -n 1 "$out/answer-$budget.md" ;;
    5) echo "not decided in 240 s: the change lies within the margin's reach of noise" ;;
    6) echo "the machine was too busy to tell: run again on a quieter one" ;;
    *) echo "the run failed ($status)" ;;
esac
exit "$status"
