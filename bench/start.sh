#!/bin/bash
# bench/start.sh [--runs N] [--interval MS] [--xpdf] [--user NAME] QIRO FILE...: the whole
# program as a person meets it, against mupdf-x11 (Debian's mupdf) on the same files in the same
# run, on a private Xvfb. For each file, after one warm-up run of each viewer, N rounds run QIRO,
# mupdf-x11 and (with --xpdf) xpdf in turn. Each run is `qiro-bench shown` (next to QIRO in the
# build tree): the time from spawn to the first screen grab (every 25 ms, or --interval MS; the
# figures come in steps of it) equal to the settled screen, then 200 next-page keys (space for
# QIRO, Page Down for the peers) and the peak resident memory after them. One JSON line a file,
# medians of the N runs:
#   {"file":..,"pages":..,"qiro_ms":..,"peer_ms":..,"ratio":..,"qiro_rss_kb":..,"peer_rss_kb":..}
# with "xpdf_ms" and "xpdf_rss_kb" added under --xpdf. With --user NAME (when run as root) every
# viewer runs as that user, as people run viewers: some libraries keep caches for users only.
# Run by hand or by scripts/bench, which installs the peers.
set -euo pipefail
RUNS=3
XPDF=
INTERVAL=25
AS=()
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --runs) RUNS=$2; shift 2 ;;
    --xpdf) XPDF=1; shift ;;
    --interval) INTERVAL=$2; shift 2 ;;
    --user) AS=(setpriv --reuid="$2" --regid="$(id -g "$2")" --init-groups); RUNAS=$2; shift 2 ;;
    *) echo "start.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ $# -ge 2 ]] || { echo "usage: start.sh [--runs N] [--interval MS] [--xpdf] [--user NAME] QIRO FILE..." >&2; exit 2; }
QIRO=$(realpath "$1")
shift
PROBE=$(dirname "$QIRO")/bench/qiro-bench
MUPDF=/usr/lib/mupdf/mupdf-x11
XPDF_BIN=/usr/bin/xpdf.real
for p in "$PROBE" "$MUPDF" ${XPDF:+"$XPDF_BIN"}; do
  [[ -x $p ]] || { echo "start.sh: $p is missing (scripts/bench installs the peers)" >&2; exit 1; }
done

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

# A home of the run's own, kept across runs so that font caches stay warm as a person's do;
# mupdf's history would reopen a file at the page it was left on, so it goes before each run.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_CACHE_HOME=$WORK/home/cache
export XDG_RUNTIME_DIR=$WORK/home/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if [[ ${#AS[@]} -gt 0 ]]; then
  chmod 755 "$WORK"
  chown -R "$RUNAS" "$HOME"
fi

# run NAME FILE: one measured run, appended to $WORK/NAME as "ms kb".
run() {
  local name=$1 file=$2 key=Next cmd
  case $name in
    qiro) cmd=("$QIRO" "$file"); key=space ;;
    peer) cmd=("$MUPDF" "$file") ;;
    xpdf) cmd=("$XPDF_BIN" "$file"); key=n ;;
  esac
  rm -f "$HOME/.mupdf.history"
  "$PROBE" shown --interval "$INTERVAL" --keys 200 --key "$key" -- "${AS[@]}" "${cmd[@]}" |
    sed -E 's/.*"shown_ms":([^,]*),.*"rss_kb":([^}]*)}.*/\1 \2/' >>"$WORK/$name"
}

# median COLUMN NAME: the median of a column of $WORK/NAME over the runs that measured it.
median() {
  awk -v c="$1" '$c != "null" { print $c }' "$WORK/$2" | sort -g |
    awk '{ v[NR] = $1 } END { if (!NR) print "null"
      else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

VIEWERS=(qiro peer ${XPDF:+xpdf})
for file in "$@"; do
  file=$(realpath "$file")
  pages=$(pdfinfo "$file" | awk '/^Pages:/ {print $2}')
  for v in "${VIEWERS[@]}"; do run "$v" "$file"; rm -f "$WORK/$v"; done  # warm-up
  for _ in $(seq "$RUNS"); do
    for v in "${VIEWERS[@]}"; do run "$v" "$file"; done
  done
  q=$(median 1 qiro) p=$(median 1 peer)
  ratio=null
  [[ $q != null && $p != null ]] && ratio=$(awk -v q="$q" -v p="$p" 'BEGIN { printf "%.3f", q / p }')
  line="{\"file\":\"$(basename "$file")\",\"pages\":$pages,\"qiro_ms\":$q,\"peer_ms\":$p"
  line+=",\"ratio\":$ratio,\"qiro_rss_kb\":$(median 2 qiro),\"peer_rss_kb\":$(median 2 peer)"
  [[ -n $XPDF ]] && line+=",\"xpdf_ms\":$(median 1 xpdf),\"xpdf_rss_kb\":$(median 2 xpdf)"
  echo "$line}"
  rm -f "$WORK"/qiro "$WORK"/peer "$WORK"/xpdf
done
