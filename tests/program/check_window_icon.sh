#!/bin/sh
# The window shows its own icon: on a virtual display, the program's window carries _NET_WM_ICON,
# 128 x 128 pixels (the launcher icon), where window managers and task bars read it.
#   check_window_icon.sh PROGRAM SCRATCH   (run under xvfb-run)
set -eu
program=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/writable"
"$program" --writable "$scratch/writable" --sound off --until 20 >"$scratch/out.txt" 2>&1 &
pid=$!
icon=
for i in $(seq 1 100); do
    icon=$(xprop -name Corvalis _NET_WM_ICON 2>/dev/null | head -c 200) || true
    case "$icon" in *"Icon (128 x 128)"*) break ;; esac
    sleep 0.1
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
case "$icon" in
    *"Icon (128 x 128)"*) echo "the window has its icon, 128 x 128" ;;
    *) echo "the window has no 128 x 128 _NET_WM_ICON: '$icon'" >&2; cat "$scratch/out.txt" >&2; exit 1 ;;
esac
