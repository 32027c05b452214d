#!/bin/bash
# debian_sources_test.sh SCRIPT CASE: runs the source-list derivation against one sample apt
# configuration and compares what it prints (and its exit status) with what the case expects.
# The addresses are placeholders that name no archive.
set -euo pipefail
SCRIPT=$1 CASE=$2
APT=$(mktemp -d)
trap 'rm -rf "$APT"' EXIT
mkdir -p "$APT/sources.list.d"
KEY="[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]"

expect() {  # expect STATUS [LINE...]
  local status=0 want=$1 out
  shift
  out=$("$SCRIPT" "$APT" 2>"$APT/err") || status=$?
  [ "$status" -eq "$want" ] || { echo "status $status, expected $want: $(cat "$APT/err")"; exit 1; }
  if [ "$want" -ne 0 ]; then
    grep -q "no Debian 12" "$APT/err" || { echo "no clear message: $(cat "$APT/err")"; exit 1; }
    return
  fi
  diff <(printf '%s\n' "$@") <(printf '%s\n' "$out") || exit 1
}

case $CASE in
  Deb822SeveralSuitesAndArchives)
    cat > "$APT/sources.list.d/debian.sources" <<'S'
Types: deb
# a comment inside the entry
URIs: http://mirror.invalid/debian file:/srv/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/other.gpg

Types: deb deb-src
URIs: http://mirror.invalid/debian-security
Suites: bookworm-security
Components: main

Types: deb
URIs: http://off.invalid/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb
URIs: http://vendor.invalid/apt
Suites: nodistro
Components: main
S
    expect 0 "deb-src $KEY http://mirror.invalid/debian bookworm main" \
      "deb-src $KEY http://mirror.invalid/debian bookworm-updates main" \
      "deb-src $KEY file:/srv/debian bookworm main" \
      "deb-src $KEY file:/srv/debian bookworm-updates main" \
      "deb-src $KEY http://mirror.invalid/debian-security bookworm-security main"
    ;;
  OneLineFormWithOptionsAndComments)
    cat > "$APT/sources.list" <<'S'
# deb http://commented.invalid/debian bookworm main
deb [ arch=amd64 signed-by=/etc/apt/keyrings/x.gpg ] http://proxy.invalid:3142/debian bookworm main non-free
deb-src http://proxy.invalid:3142/debian bookworm main
deb http://proxy.invalid:3142/debian bookworm-backports main
deb http://proxy.invalid:3142/debian bookworm-updates contrib
deb http://proxy.invalid:3142/debian-security bookworm-security main  # trailing note
S
    echo "deb [arch=amd64] http://cloud.invalid/apt cloud-sdk-bookworm main" \
      > "$APT/sources.list.d/cloud.list"
    expect 0 "deb-src $KEY http://proxy.invalid:3142/debian bookworm main" \
      "deb-src $KEY http://proxy.invalid:3142/debian-security bookworm-security main"
    ;;
  BothFormsTogether)
    echo "deb http://a.invalid/debian bookworm main" > "$APT/sources.list"
    printf 'Types: deb\nURIs: http://b.invalid/debian\nSuites: bookworm\nComponents: main\n' \
      > "$APT/sources.list.d/b.sources"
    expect 0 "deb-src $KEY http://a.invalid/debian bookworm main" \
      "deb-src $KEY http://b.invalid/debian bookworm main"
    ;;
  NoDebian12SourceFails)
    echo "deb http://a.invalid/debian trixie main" > "$APT/sources.list"
    printf 'Types: deb\nURIs: http://b.invalid/ubuntu\nSuites: jammy\nComponents: main\n' \
      > "$APT/sources.list.d/b.sources"
    expect 1
    ;;
  NoConfigurationAtAllFails)
    expect 1
    ;;
  *)
    echo "unknown case $CASE"
    exit 2
    ;;
esac
