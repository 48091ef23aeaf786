#!/usr/bin/env bash
# The README's two commands on a fresh Debian 12 machine: builds a minimal
# bookworm tree with debootstrap, copies the checkout into it and runs, with
# chroot, `bash tools/run.sh` offscreen until the main window has painted
# (then closes it), then `bash tools/test.sh` (with CI=true, so that a test
# whose tool the install left out fails instead of skipping). Prints the time
# each took. Run it as root before ending work that adds a dependency. It is
# not part of tools/test.sh.
#
# The tree goes to FM_FRESH_DIR (default /var/tmp/fretmora-fresh), made anew
# each run and removed at the end unless FM_FRESH_KEEP=1. The packages come
# from the Debian mirror this machine's apt is configured with.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
root=${FM_FRESH_DIR:-/var/tmp/fretmora-fresh}
[ "$(id -u)" -eq 0 ] || { echo "fresh-check: run as root (debootstrap, mount and chroot need it)" >&2; exit 2; }

# The first URI of apt's sources that serves the given suite (one-line and
# deb822 source files alike).
apt_uri() {
  local suite=$1 f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v s="$suite" '$1 == "deb" { u = ""; ok = 0
        for (i = 2; i <= NF; i++) { if ($i ~ /^[a-z]+:\/\//) u = $i; else if (u != "" && $i == s) ok = 1 }
        if (ok) { print u; exit } }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v s="$suite" 'function done() { if (ok && u != "") { print u; ok = 0; exit } u = ""; ok = 0 }
        /^[ \t]*$/ { done(); next }
        tolower($1) == "uris:" { u = $2 }
        tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == s) ok = 1 }
        END { done() }' "$f"
  done
}
mirror=$(apt_uri bookworm | head -n 1)
security=$(apt_uri bookworm-security | head -n 1)
[ -n "$mirror" ] || { echo "fresh-check: apt has no source for bookworm" >&2; exit 2; }

command -v debootstrap >/dev/null || {
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
}

# A command in the tree, as a new user's shell at the top of the checkout.
# It takes the place of the (sub)shell that runs it: a process id taken of
# `(in_tree ...) &` is the command's own.
in_tree() {
  exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
# The processes running in the tree, by id.
in_tree_pids() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && echo "${p#/proc/}"
  done
  return 0
}

mounts=()
cleanup() {
  local p m i
  # Whatever still runs inside the tree (a server a failed run left) is
  # ended by its process id, found by its root directory: never by name.
  for p in $(in_tree_pids); do
    kill -KILL "$p" 2>/dev/null || true
  done
  sleep 1
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    m=${mounts[i]}
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || echo "fresh-check: cannot unmount $m" >&2
  done
  mounts=()
  if [ "${FM_FRESH_KEEP:-0}" != 1 ] && [ -d "$root" ]; then
    # Only once nothing is mounted inside: the device folder is the host's.
    if grep -q " $root/" /proc/self/mounts; then
      echo "fresh-check: $root still has mounts; left in place" >&2
    else
      rm -rf --one-file-system "$root"
    fi
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

stamp() { date +%s; }
took() { local s=$(($2 - $1)); printf '%s: %dm%02ds\n' "$3" $((s / 60)) $((s % 60)); }

if grep -q " $root/" /proc/self/mounts; then
  echo "fresh-check: $root has mounts of an earlier run; unmount them first" >&2
  exit 2
fi
rm -rf --one-file-system "$root"
mkdir -p "$root"

t0=$(stamp)
echo "== debootstrap bookworm from $mirror =="
debootstrap --variant=minbase bookworm "$root" "$mirror" > "$root.debootstrap.log" 2>&1 ||
  { tail -n 20 "$root.debootstrap.log"; exit 1; }
{
  echo "deb $mirror bookworm main"
  echo "deb $mirror bookworm-updates main"
  [ -z "$security" ] || echo "deb $security bookworm-security main"
} > "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
t1=$(stamp)

# The checkout as it stands (tracked files, with their local changes).
mkdir -p "$root/root/fretmora"
git -C "$src" ls-files -z | tar -C "$src" --null -T - -cf - | tar -C "$root/root/fretmora" -xf -

for m in proc sys dev dev/pts dev/shm; do
  case $m in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sysfs "$root/sys" ;;
    dev) mount --bind /dev "$root/dev" ;;
    dev/pts) mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts" ;;
    # A shared-memory folder of its own: the tree's JACK server and its
    # clients never meet a server of this machine's.
    dev/shm) mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" ;;
  esac
  mounts+=("$root/$m")
done

echo "== bash tools/run.sh (offscreen, until the main window is up) =="
mkdir -p "$root/tmp/run"
chmod 700 "$root/tmp/run"
: > "$root/tmp/painted"
t2=$(stamp)
# The program writes a byte to FRETMORA_FIRST_PAINT_FD when its main window
# first paints; run.sh ends by exec'ing the program, so the id stays its.
(in_tree QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/run FRETMORA_FIRST_PAINT_FD=3 \
  bash -c 'cd /root/fretmora && exec bash tools/run.sh 3>/tmp/painted') > "$root.run.log" 2>&1 &
run=$!
up=0
while kill -0 "$run" 2>/dev/null; do
  if [ -s "$root/tmp/painted" ]; then
    up=1
    break
  fi
  sleep 1
done
t3=$(stamp)
if ((up)); then
  # SIGTERM closes the program as closing its main window does.
  kill -TERM "$run"
  wait "$run" && rc=0 || rc=$?
  left=$(in_tree_pids)
  if [ -n "$left" ]; then
    echo "fresh-check: processes left running after the program closed: $left" >&2
    kill -KILL $left 2>/dev/null || true
    rc=1
  fi
  echo "the main window is up; closed (exit status $rc)"
  if ((rc)); then
    tail -n 30 "$root.run.log"
    echo "fresh-check: the program did not close cleanly" >&2
    exit 1
  fi
else
  wait "$run" && rc=0 || rc=$?
  tail -n 30 "$root.run.log"
  echo "fresh-check: tools/run.sh ended (exit status $rc) before the main window was up" >&2
  took "$t0" "$t1" "debootstrap"
  took "$t2" "$t3" "bash tools/run.sh"
  exit 1
fi

echo "== bash tools/test.sh =="
t4=$(stamp)
(in_tree CI=true bash -c 'cd /root/fretmora && bash tools/test.sh') 2>&1 | tee "$root.test.log" && trc=0 || trc=${PIPESTATUS[0]}
t5=$(stamp)

echo "== times =="
took "$t0" "$t1" "debootstrap"
took "$t2" "$t3" "bash tools/run.sh (install, build, main window up)"
took "$t4" "$t5" "bash tools/test.sh"
echo "logs: $root.debootstrap.log $root.run.log $root.test.log"
if ((trc)); then
  echo "fresh-check: tools/test.sh failed (exit status $trc)" >&2
  exit 1
fi
echo "fresh-check: passed"
