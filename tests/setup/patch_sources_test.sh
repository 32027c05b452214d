#!/bin/bash
# patch_sources_test.sh SCRIPT CASE: applies a small patch with the set-up's patcher to a tree
# in the state the case names and checks the tree and the exit status.
set -euo pipefail
SCRIPT=$1 CASE=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/a/src" "$WORK/b/src" "$WORK/tree/src"
printf 'one\ntwo\nthree\nfour\n' > "$WORK/a/src/file.c"
printf 'one\ntwo and a half\nthree\nfour\n' > "$WORK/b/src/file.c"
(cd "$WORK" && diff -u a/src/file.c b/src/file.c > fix.patch) || true

run() {  # run STATUS: the patcher's exit status must be STATUS
  local status=0
  "$SCRIPT" "$WORK/tree" "$WORK/fix.patch" > "$WORK/out" 2>&1 || status=$?
  [ "$status" -eq "$1" ] || { echo "status $status, expected $1: $(cat "$WORK/out")"; exit 1; }
}
same() { cmp -s "$1" "$WORK/tree/src/file.c" || { echo "tree differs from $1"; exit 1; }; }

case $CASE in
  AppliesToTheFetchedSourceThenKeepsIt)
    cp "$WORK/a/src/file.c" "$WORK/tree/src/"
    run 0
    same "$WORK/b/src/file.c"
    run 0  # already applied: nothing changes
    same "$WORK/b/src/file.c"
    if ls "$WORK/tree/src" | grep -qv '^file.c$'; then echo "left files behind"; exit 1; fi
    ;;
  OtherSourceFailsLoudlyAndStaysAsItWas)
    printf 'one\n2\nthree\nfour\n' > "$WORK/tree/src/file.c"
    cp "$WORK/tree/src/file.c" "$WORK/other.c"
    run 1
    grep -q "does not apply" "$WORK/out" || { echo "no clear message: $(cat "$WORK/out")"; exit 1; }
    same "$WORK/other.c"
    ;;
  *)
    echo "unknown case $CASE"
    exit 2
    ;;
esac
