#!/bin/bash
# bench/start.sh QIRO FILE [RUNS]: the whole program as a person meets it, measured from
# outside on a private Xvfb. Each run times the whole `pdftocairo -png -f 1 -l 1` process on
# FILE, then starts `QIRO FILE` and grabs its window until the program is stopped; the time to
# page 1 is when the first grab equal to the settled window ended (an upper bound: the grab's
# own time is counted in). Last, the program opens FILE again, pages to its end with the space
# key (one press a page), and its peak resident memory is read from /usr/bin/time. One JSON line per run, and one
# for the memory.
set -euo pipefail
QIRO=$(realpath "$1")
FILE=$(realpath "$2")
RUNS=${3:-3}
WORK=$(mktemp -d)
XPID=
cleanup() {
  [[ -n $XPID ]] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

DPY=
for n in $(seq 90 140); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  DPY=:$n
  break
done
[[ -n $DPY ]] || { echo "start.sh: no free display" >&2; exit 1; }
Xvfb "$DPY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
export DISPLAY=$DPY SDL_VIDEODRIVER=x11
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || { echo "start.sh: Xvfb did not start" >&2; exit 1; }

now() { date +%s%N; }
ms() { echo "scale=1; ($2 - $1) / 1000000" | bc; }

# A home of the program's own: its settings, data and port stay apart from the user's.
fresh() {
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home/config" "$WORK/home/runtime"
  chmod 700 "$WORK/home/runtime"
  export XDG_CONFIG_HOME=$WORK/home/config XDG_RUNTIME_DIR=$WORK/home/runtime
}

stop() {  # SIGTERM is the program's normal shut-down; bounded wait, then KILL
  kill -TERM "$1" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

window() { xdotool search --name '^QIRO' 2>/dev/null | head -1 || true; }

for run in $(seq "$RUNS"); do
  t0=$(now)
  pdftocairo -png -f 1 -l 1 "$FILE" "$WORK/peer"
  peer=$(ms "$t0" "$(now)")

  fresh
  rm -f "$WORK"/shot-*
  t0=$(now)
  "$QIRO" "$FILE" >/dev/null 2>&1 &
  pid=$!
  i=0
  while (( ($(now) - t0) / 1000000 < 4000 )); do
    id=$(window)
    [[ -n $id ]] || continue
    if import -window "$id" "rgb:$WORK/shot-$i" 2>/dev/null; then
      echo "$(ms "$t0" "$(now)")" >"$WORK/shot-$i.ms"
      i=$((i + 1))
    fi
  done
  stop "$pid"
  shown=null
  last=$((i - 1))
  for ((k = 0; k < i; k++)); do
    if cmp -s "$WORK/shot-$k" "$WORK/shot-$last"; then
      shown=$(cat "$WORK/shot-$k.ms")
      break
    fi
  done
  echo "{\"run\":$run,\"pdftocairo_ms\":$peer,\"start_to_page1_ms\":$shown,\"grabs\":$i}"
done

fresh
/usr/bin/time -v -o "$WORK/time" "$QIRO" "$FILE" >/dev/null 2>&1 &
tpid=$!
for _ in $(seq 100); do [[ -n $(window) ]] && break; sleep 0.05; done
sleep 1
id=$(window)
xdotool mousemove --window "$id" 200 200 click 1
xdotool windowfocus --sync "$id" >/dev/null 2>&1 || true
pages=$(pdfinfo "$FILE" | awk '/^Pages:/ {print $2}')
xdotool key --repeat $((pages - 1)) --delay 2 space
sleep 3
pid=$(pgrep -P "$tpid" | head -1)
stop "$pid"
wait "$tpid" 2>/dev/null || true
kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$WORK/time")
echo "{\"peak_rss_kb_after_end\":$kb}"
