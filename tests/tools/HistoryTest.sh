#!/usr/bin/env bash
# tools/history over a scripted repository whose builds are fake programs (FakeBuilds.sh), drawn
# by the real varnel: each commit timed against the first and against its parent, the step of
# Scan Lines at the dearer commit and no other, the commit that did not build, a point whose
# machine changed state; a second call times only the new commit; the store reads back; a
# store begun with other ways is refused.
#   HistoryTest.sh SOURCE_ROOT VARNEL
set -euo pipefail
source_root=$1
varnel=$2
. "$source_root/tests/tools/FakeBuilds.sh"

start_test history

repo=$work/repo
stub=$work/stub
store=$work/store
mkdir -p "$stub"
make_repo "$repo" "$source_root"
make_stub "$stub" "$repo"
commit_cost "$repo" 100 "first"
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
    cost=100
    [ "$i" -lt 6 ] || cost=103
    [ "$i" -ne 9 ] || cost="103 0 - state"
    commit_cost "$repo" "$cost" "commit $i" "$([ "$i" -eq 3 ] && echo broken || true)"
done
first=$(git -C "$repo" rev-parse HEAD~12)
h() { git -C "$repo" rev-parse --short=7 "$1"; }

history() {
    status=0
    out=$(cd "$repo" && VARNEL_BUILD_REVISION=$stub/build-revision VARNEL_PROGRAM=$varnel tools/history "$@" \
        2>"$work/err") || status=$?
}
history --store "$store" --ways canvas,scan --time 5 "$first..HEAD"
expect_eq "the status of a history" "$status" 0
same="+0.0 % (-0.9 .. +0.9)"
dearer="+3.0 % (+2.1 .. +3.9)"
row() { printf '%-9s%-11s%-23s%s\n' "$(h "$1")" "$2" "$3" "$4"; }
table="each way's change from $(h "$first") first, in the same rounds, with its 95 % interval; * where the commit moved the way against its parent; (state) where the machine changed state during the run
$(printf '%-9s%-11s%-23s%s' commit subject Canvas.Lines "Scan Lines")
$(row HEAD~11 "commit 1" "$same" "$same")
$(row HEAD~10 "commit 2" "$same" "$same")
$(row HEAD~9 "commit 3" "did not build" "did not build")
$(row HEAD~8 "commit 4" "$same" "$same")
$(row HEAD~7 "commit 5" "$same" "$same")
$(row HEAD~6 "commit 6" "$same" "$dearer slower *")
$(row HEAD~5 "commit 7" "$same" "$dearer")
$(row HEAD~4 "commit 8" "$same" "$dearer")
$(row HEAD~3 "commit 9" "$same" "$dearer (state)")
$(row HEAD~2 "commit 10" "$same" "$dearer")
$(row HEAD~1 "commit 11" "$same" "$dearer")
$(row HEAD "commit 12" "$same" "$dearer")"
expect_eq "the table" "$out" "$table"
expect_eq "the table kept as text" "$(cat "$store/history.txt")" "$table"
expect_eq "the Markdown table's row of the dearer commit" "$(grep "commit 6 " "$store/history.md")" \
    "| $(h HEAD~6) | commit 6 | $same | $dearer slower \\* |"
expect_eq "a PNG chart" "$(head -c 8 "$store/history.png" | od -An -tx1 | tr -d ' \n')" 89504e470d0a1a0a
# Each commit against the first; each but the first after FIRST and the one after the commit
# that did not build against its parent too.
expect_eq "the runs" "$(awk '{ print $1 == $2 ? "self" : "other" }' "$stub/runs.log" | sort | uniq -c | tr -s ' ')" \
    " 20 other"
expect_eq "the runs against the first" "$(awk -v f="$first" '$2 == f' "$stub/runs.log" | wc -l)" 11
expect_eq "the budget and ways of each run" "$(awk '{ print $3, $5 }' "$stub/runs.log" | sort -u)" "5 canvas,scan"
expect_eq "the index's commits" "$(jq -r '.commits[] | .state' "$store/index.json" | sort | uniq -c | tr -s ' ')" \
    " 11 timed
 1 unbuilt"

# A new commit: only it is timed, and the old runs stay as they were.
before=$(cd "$store/runs" && sha256sum ./*.json)
commit_cost "$repo" 100 "commit 13: back to the first's cost"
: >"$stub/runs.log"
history --store "$store" --time 5 "$first..HEAD"
expect_eq "the status of a history extended" "$status" 0
expect_eq "the runs of the history extended" "$(awk '{ print $1 }' "$stub/runs.log" | sort -u)" "$(git -C "$repo" rev-parse HEAD)"
expect_eq "the runs of the new commit" "$(wc -l <"$stub/runs.log")" 2
expect_eq "the old runs untouched" "$(cd "$store/runs" && sha256sum $(awk '{ print $2 }' <<<"$before"))" "$before"
expect_eq "the new commit's row" "$(tail -n 1 <<<"$out")" \
    "$(h HEAD)  commit 13: back to the first's cost  $same  $same faster *"

# The store read back by the program alone.
status=0
again=$("$varnel" --history "$store/index.json") || status=$?
expect_eq "the store read back" "$status" 0
expect_eq "the store read back as it was printed" "$again" "$out"

# A store begun with other ways, or another first commit, is refused.
history --store "$store" --ways scan --time 5 "$first..HEAD"
expect_eq "another store's ways" "$status" 2
history --store "$store" --time 5 "HEAD~3..HEAD"
expect_eq "another store's first commit" "$status" 2
history --store "$store" "$first"
expect_eq "no range" "$status" 2

end_test
echo "tools/history: all checks passed"
