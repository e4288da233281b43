#!/usr/bin/env bash
# tools/bisect over scripted repositories whose builds are fake programs (FakeBuilds.sh): it
# names the first slower commit and the commits it could not build, times again what is left
# undecided, says when BAD is not slower and when only skipped commits are left, refuses wrong
# command lines, and leaves the user's checkout, index and bisect as they were, also when stopped.
#   BisectTest.sh SOURCE_ROOT
set -euo pipefail
source_root=$1
. "$source_root/tests/tools/FakeBuilds.sh"

start_test bisect

repo=$work/repo
stub=$work/stub
mkdir -p "$stub" "$work/tmp"
make_repo "$repo" "$source_root"
make_stub "$stub" "$repo"
# Twelve commits after GOOD: the sixth makes Scan Lines 3 % dearer, the third does not build.
commit_cost "$repo" 100 "good"
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
    case $i in
        3) commit_cost "$repo" 100 "commit $i" broken ;;
        [1-5]) commit_cost "$repo" 100 "commit $i" ;;
        6) commit_cost "$repo" 103 "commit $i: dearer scan" ;;
        *) commit_cost "$repo" 103 "commit $i" ;;
    esac
done
hash_of() { git -C "$repo" rev-parse "$1"; }
short_of() { git -C "$repo" log -1 --format='%h %s' "$1"; }
tip=$(hash_of HEAD)
good=$(hash_of HEAD~12)
broken=$(hash_of HEAD~9)
dearer=$(hash_of HEAD~6)

# The user is in the middle of a bisect of their own, with an edit staged and one not.
git -C "$repo" bisect start "$tip" "$good" >/dev/null
echo staged >"$repo/staged"
git -C "$repo" add staged
echo unstaged >>"$repo/cost"
state() {
    git -C "$repo" rev-parse HEAD
    git -C "$repo" status --porcelain
    git -C "$repo" diff --cached
    git -C "$repo" bisect log
    git -C "$repo" worktree list --porcelain
    git -C "$repo" for-each-ref
}
before=$(state)

run() {
    status=0
    out=$(cd "$repo" && TMPDIR=$work/tmp VARNEL_BUILD_REVISION=$stub/build-revision tools/bisect "$@" 2>"$work/err") ||
        status=$?
}

# The search: GOOD, BAD, then the steps, each commit built once and timed against GOOD's build
# with --fail-on slower at the way.
run "$good" "$tip" --way scan --time 5
expect_eq "the status of a search that found the commit" "$status" 0
expect_eq "the end of the search" "$(grep -v '^did not build' <<<"$out")" \
    "the first commit slower at scan: $(short_of "$dearer")
  against GOOD, $(short_of "$good"): +3.0 % (+2.1 .. +3.9) slower"
# The search steps on commit 6, then on commit 3, which does not build.
expect_eq "the commit that did not build" "$(grep '^did not build' <<<"$out")" "did not build: $(short_of "$broken")"
expect_eq "each commit built once" "$(sort "$stub/builds.log" | uniq -d)" ""
expect_eq "every run against GOOD's build, failing on slower scan" \
    "$(awk '{ print $2, $3, $4, $5 }' "$stub/runs.log" | sort -u)" "$good 5 slower:scan scan"
expect_eq "the user's checkout, index and bisect" "$(state)" "$before"
expect_eq "the temporary folder removed" "$(ls -A "$work/tmp")" ""

# A commit that does not build just before the first slower one leaves the search between the
# two: both are named, and the one that did not build.
repo2=$work/repo2
stub2=$work/stub2
mkdir -p "$stub2"
make_repo "$repo2" "$source_root"
make_stub "$stub2" "$repo2"
commit_cost "$repo2" 100 "good"
commit_cost "$repo2" 100 "one"
commit_cost "$repo2" 100 "two" broken
commit_cost "$repo2" 103 "three: dearer"
commit_cost "$repo2" 103 "four"
status=0
out=$(cd "$repo2" && TMPDIR=$work/tmp VARNEL_BUILD_REVISION=$stub2/build-revision tools/bisect HEAD~4 HEAD --way scan \
    --time 5 2>"$work/err") || status=$?
short2() { git -C "$repo2" log -1 --format='%h %s' "$1"; }
expect_eq "the status beside a broken commit" "$status" 4
expect_eq "the end beside a broken commit" "$out" "the first commit slower at scan is one of these, which were skipped:
  $(short2 HEAD~2)
  $(short2 HEAD~1)
did not build: $(short2 HEAD~2)"
good2=$(git -C "$repo2" rev-parse HEAD~4)
one2=$(git -C "$repo2" rev-parse HEAD~3)

# Undecided steps are timed again with twice the budget, at most twice: one decides at 20 s,
# one never does and is skipped, which leaves the first slower commit among two.
rm -f "$stub2/runs.log"
commit_cost "$repo2" 100 "five"
commit_cost "$repo2" "100 20" "six: undecided below 20 s"
commit_cost "$repo2" "103 1000" "seven: never decided"
commit_cost "$repo2" 103 "eight: dearer"
status=0
out=$(cd "$repo2" && TMPDIR=$work/tmp VARNEL_BUILD_REVISION=$stub2/build-revision tools/bisect HEAD~3 HEAD --way scan \
    --time 5 2>"$work/err") || status=$?
expect_eq "the status where only skipped commits are left" "$status" 4
expect_eq "the end where only skipped commits are left" "$out" \
    "the first commit slower at scan is one of these, which were skipped:
  $(short2 HEAD~1)
  $(short2 HEAD)
could not be told apart or timed: $(short2 HEAD~1)"
expect_eq "the budgets of the undecided" "$(awk -v six="$(git -C "$repo2" rev-parse HEAD~2)" \
    -v seven="$(git -C "$repo2" rev-parse HEAD~1)" '$1 == six || $1 == seven { print ($1 == six ? "six" : "seven"), $3 }' \
    "$stub2/runs.log" | sort -k1,1 -k2,2n)" "seven 5
seven 10
seven 20
six 5
six 10
six 20"

# BAD no slower than GOOD: nothing to find.
status=0
out=$(cd "$repo2" && TMPDIR=$work/tmp VARNEL_BUILD_REVISION=$stub2/build-revision tools/bisect "$good2" "$one2" --way scan \
    --time 5 2>"$work/err") || status=$?
expect_eq "the status where BAD is not slower" "$status" 3
expect_eq "the line where BAD is not slower" "$out" \
    "BAD, $(short2 "$one2"), is not slower than GOOD at scan: +0.0 % (-0.9 .. +0.9) the same"

# Wrong command lines.
for args in "HEAD~1 HEAD" "HEAD~1 HEAD --way" "HEAD HEAD~1 --way scan" "HEAD HEAD --way scan" "nothing HEAD --way scan" \
    "HEAD~1 HEAD --way Scan" "HEAD~1 HEAD --way scan --time 4" "HEAD~1 HEAD --way scan --bogus"; do
    status=0
    # shellcheck disable=SC2086
    (cd "$repo2" && TMPDIR=$work/tmp VARNEL_BUILD_REVISION=$stub2/build-revision tools/bisect $args) >/dev/null 2>&1 ||
        status=$?
    expect_eq "the status of 'tools/bisect $args'" "$status" 2
done

# Stopped while a step is timed, it removes its work tree and temporary folder.
commit_cost "$repo2" "103 0 sleep" "nine: slow to answer"
rm -f "$stub2/runs.log"
(cd "$repo2" && TMPDIR=$work/tmp VARNEL_BUILD_REVISION=$stub2/build-revision exec setsid tools/bisect "$good2" HEAD \
    --way scan --time 5 >/dev/null 2>&1) &
pid=$!
for _ in $(seq 100); do
    [ ! -s "$stub2/runs.log" ] || break
    sleep 0.1
done
expect_eq "a work tree of its own while it runs" "$(git -C "$repo2" worktree list | wc -l)" 2
kill -TERM -- "-$pid"
status=0
wait "$pid" || status=$?
expect_eq "the status when stopped" "$status" 143
expect_eq "no work tree left when stopped" "$(git -C "$repo2" worktree list | wc -l)" 1
expect_eq "no temporary folder left when stopped" "$(ls -A "$work/tmp")" ""

end_test
echo "tools/bisect: all checks passed"
