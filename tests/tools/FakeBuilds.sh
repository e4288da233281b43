# Sourced by the tests of tools/bisect and tools/history: a scripted git repository whose
# "builds" are fake varnel programs, and a stub for tools/build-revision that makes them.
#
# A commit's file `cost` says how long its fake program takes, in the fake's units, and
# optionally the least --time at which it decides ("103 20": undecided below 20 s) and "sleep"
# (it sleeps before it answers, for a test that stops the tool). A commit with a file `broken`
# does not build. A fake program against another answers as varnel --fail-on slower:KEY does:
# 3 where its cost is over the base's by more than the margin, 0 otherwise, 5 below its least
# --time; it writes a JSON of the change as varnel --against does, and logs each run.

# make_repo DIR SOURCE_ROOT: an empty repository at DIR with the tools under test.
make_repo() {
    mkdir -p "$1/tools"
    cp "$2/tools/common.sh" "$1/tools/"
    for tool in bisect history; do
        [ ! -f "$2/tools/$tool" ] || cp "$2/tools/$tool" "$1/tools/"
    done
    git -C "$1" init -q
    git -C "$1" config user.name tester
    git -C "$1" config user.email tester@example.org
    git -C "$1" config commit.gpgsign false
    git -C "$1" add -A
    git -C "$1" commit -qm "the tools"
}

# commit_cost DIR COST SUBJECT [broken]: a commit whose program costs COST.
commit_cost() {
    echo "$2" >"$1/cost"
    if [ "${4:-}" = broken ]; then touch "$1/broken"; else rm -f "$1/broken"; fi
    git -C "$1" add -A
    git -C "$1" commit -q --allow-empty -m "$3"
}

# make_stub DIR REPO: writes DIR/build-revision, which logs each build to DIR/builds.log and
# prints the path of the fake program of the commit it is given.
make_stub() {
    cat >"$1/build-revision" <<STUB
#!/usr/bin/env bash
set -eu
commit=\$(git -C "$2" rev-parse --verify "\$1^{commit}")
echo "\$commit" >>"$1/builds.log"
if git -C "$2" cat-file -e "\$commit:broken" 2>/dev/null; then
    echo "error: the build of \$commit failed" >&2
    exit 1
fi
folder="$1/builds/\$commit"
mkdir -p "\$folder"
git -C "$2" show "\$commit:cost" >"\$folder/cost"
echo "\$commit" >"\$folder/commit"
cp "$1/fake-varnel" "\$folder/varnel"
echo "\$folder/varnel"
STUB
    cat >"$1/fake-varnel" <<'FAKE'
#!/usr/bin/env bash
set -eu
here=$(dirname "$0")
against= json= budget= failon= ways= margin=0.5
while [ $# -gt 0 ]; do
    case "$1" in
        --bench) shift ;;
        --against) against=$2; shift 2 ;;
        --json) json=$2; shift 2 ;;
        --time) budget=$2; shift 2 ;;
        --fail-on) failon=$2; shift 2 ;;
        --ways) ways=$2; shift 2 ;;
        --margin) margin=$2; shift 2 ;;
        --format) shift 2 ;;
        *) echo "error: the fake varnel does not take '$1'" >&2; exit 2 ;;
    esac
done
[ -n "$against" ] && [ -f "$(dirname "$against")/cost" ] || { echo "error: no fake base '$against'" >&2; exit 2; }
read -r cost least sleep state <"$here/cost" || true
read -r base _ <"$(dirname "$against")/cost" || true
echo "$(cat "$here/commit") $(cat "$(dirname "$against")/commit") ${budget:-none} ${failon:-none} ${ways:-none}" >>"$here/../../runs.log"
[ "${sleep:-}" != sleep ] || sleep 30
key=${failon#*:}
[ "$key" != "$failon" ] || key=scan
status=0
entries=
for way in ${ways//,/ }; do
    # Only Scan Lines costs what the commit says; every other way stays as it was.
    if [ "$way" = scan ]; then mine=$cost; theirs=$base; else mine=1; theirs=1; fi
    percent=$(awk -v c="$mine" -v b="$theirs" 'BEGIN { printf "%.3f", (c / b - 1) * 100 }')
    verdict="the same"
    if [ "$way" = scan ] && [ -n "${least:-}" ] && [ "${budget:-0}" -lt "$least" ]; then
        verdict=undecided
    elif awk -v p="$percent" -v m="$margin" 'BEGIN { exit !(p > m) }'; then
        verdict=slower
    elif awk -v p="$percent" -v m="$margin" 'BEGIN { exit !(p < -m) }'; then
        verdict=faster
    fi
    if [ "$way" = "$key" ] && [ "${failon:-none}" != none ]; then
        case $verdict in slower) status=3 ;; undecided) status=5 ;; esac
    fi
    changed=false
    [ "$way" != scan ] || [ "${state:-}" != state ] || changed=true
    entries+="${entries:+,}
  {\"key\": \"$way\", \"name\": \"$way\", \"change_percent\": $percent, \"low95\": $(awk -v p="$percent" 'BEGIN { printf "%.3f", p - 0.9 }'),
   \"high95\": $(awk -v p="$percent" 'BEGIN { printf "%.3f", p + 0.9 }'), \"verdict\": \"$verdict\", \"margin_percent\": $margin,
   \"pixels\": {\"same_picture\": true}, \"state_changed\": $changed}"
done
cat >"$json" <<JSON
{"schema": 2, "against": {"other": "$against", "this_version": "fake", "other_version": "fake", "metric": "wall",
 "ways": [$entries],
 "ratio": {"change_percent": 0.0, "low95": -0.5, "high95": 0.5, "verdict": "the same", "margin_percent": $margin}}}
JSON
echo "this build is $verdict at $key"
exit "$status"
FAKE
    chmod +x "$1/build-revision" "$1/fake-varnel"
}

# start_test NAME: a temporary folder, $work, removed at the end, and the count of failed checks.
start_test() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/$1-test.XXXXXX")
    trap 'rm -rf -- "$work"' EXIT
    failures=0
}

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# expect_eq WHAT ACTUAL EXPECTED
expect_eq() {
    [ "$2" = "$3" ] || fail "$1: got
$2
expected
$3"
}

# Fails the test where a check failed.
end_test() {
    [ "$failures" -eq 0 ] || exit 1
}
