#!/usr/bin/env bash
# The real client stopped from outside as a player's desktop may stop it. In
# a match against the test game server: its X server ends ("display"), the
# terminal that started it closes ("hangup", SIGHUP), it is told to end
# ("terminate", SIGTERM; a background job of a script ignores SIGINT), or it
# was started with SIGTERM ignored, as nohup or `trap '' TERM` leave it, so a
# SIGTERM passes and a SIGHUP ends it ("ignored"). During start-up: a SIGTERM
# while its display never answers ("startup"); its X server ending while the
# window opens or in its first frames ("opening"). With no display at all,
# unset or naming one that does not exist ("nodisplay"). It must end as a
# closed window ends it: its own line saying why, the exit code for that, no
# abort, the link closed, and no side file left in the data folder. A lost
# display ends the process without its exit handlers, which a normal end runs:
# MARKER, a library preloaded into the client in a match, says when they run.
#   e2e_stop.sh CASE SERVER VORLANE PYTHON MARKER
# Every wait ends on an event (a line, an exit); the one limit is LIMIT seconds.
LIMIT=300
set -u
case_name="$1" server="$2" vorlane="$3" python="${4:-python3}" marker="${5:-}"
case "$case_name" in
  display) want=5 line='дисплей: .* — игра закрывается' ;;
  opening) want=5 line='дисплей: соединение разорвано — игра закрывается' ;;
  hangup | ignored) want=0 line='сигнал SIGHUP: игра закрывается' ;;
  terminate | startup) want=0 line='сигнал SIGTERM: игра закрывается' ;;
  nodisplay) want=6 line='окно не открылось: нет дисплея .*' ;;
  *) echo "unknown case $case_name"; exit 1 ;;
esac
[ -f "$marker" ] || { echo "no exit marker library: $marker"; exit 1; }
work="$(mktemp -d)"
server_pid= xpid= cpid= cut_pid=
cleanup() {
  [ -n "$xpid" ] && kill -CONT "$xpid" 2>/dev/null
  for p in $cpid $cut_pid $xpid $server_pid; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "${BASH_SOURCE[0]}")/start.sh"
start_server

# A virtual X server of this run's own, so that the run can end it.
cookie="$(mcookie)"
export XAUTHORITY="$work/auth"
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
mkfifo "$work/ready"
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -noreset -screen 0 1280x720x24 \
  3>"$work/ready" 2>"$work/xvfb.log" &
xpid=$!
display=
read -r display <"$work/ready"
[ -n "$display" ] || { echo "Xvfb failed to start"; cat "$work/xvfb.log"; exit 1; }
xauth -q -f "$XAUTHORITY" add ":$display" . "$cookie"

home="$work/home"
mkdir -p "$home" "$work/run"
chmod 700 "$work/run"
printf 'e2e-token' >"$home/session-127.0.0.1_$port"
# The sanitizer builds' options reach the client too. Their leak check stays
# off here: at a normal end the window's libraries are unloaded first, so what
# they keep for the process's life is reported without a name a suppression
# could match; these runs judge the exit, the library tests judge leaks. The
# preloaded marker comes before the sanitizer's runtime.
sanitizers=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:verify_asan_link_order=0")
for v in UBSAN_OPTIONS TSAN_OPTIONS; do
  [ -n "${!v:-}" ] && sanitizers+=("$v=${!v}")
done
# start_client [DISPLAY=...]: the client in the background, its pid in cpid.
# XDG_RUNTIME_DIR names an empty folder: no Wayland display either.
start_client() {
  : >"$work/client.log"
  (
    [ "$case_name" = ignored ] && trap '' TERM
    exec env -i PATH="$PATH" HOME="$work" POOL_HOME="$home" XAUTHORITY="$XAUTHORITY" \
      XDG_RUNTIME_DIR="$work/run" "${sanitizers[@]}" "$@" \
      SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
      POOL_SERVER="ws://127.0.0.1:$port/ws" POOL_QUICK=1 POOL_TABLE=0 POOL_LESSONS=1 \
      "$vorlane" 2>"$work/client.log"
  ) &
  cpid=$!
}

fail() { echo "FAIL ($case_name): $*"; tail -n 30 "$work/client.log"; exit 1; }
# wait_line PATTERN WHAT: until the client has written PATTERN.
wait_line() {
  [ -n "$(follow "$work/client.log" "$cpid" "$1")" ] && return
  kill -0 "$cpid" 2>/dev/null && fail "no $2 within $LIMIT s"
  fail "the client ended before $2"
}
# finish: waits for the client's end (past the limit it is stopped and the
# run fails) and leaves its exit code in code. The watchdog sleeps in a tail
# that ends with the client, and holds none of this script's output.
finish() {
  (
    exec >/dev/null 2>&1
    timeout "$LIMIT" tail --pid="$cpid" -f /dev/null || kill -KILL "$cpid"
  ) &
  wait "$cpid"
  code=$?
  cpid=
}
# A signal's bit in a mask of /proc/PID/status ("SigIgn" and the like).
has_signal() {
  local mask
  mask="$(sed -n "s/^$2:[[:space:]]*//p" "/proc/$1/status" 2>/dev/null)"
  [ -n "$mask" ] && (((16#$mask >> ($3 - 1)) & 1))
}
# The client's end as the case wants it: the code, one line saying why.
judge() {
  [ "$code" -eq "$want" ] || fail "exit code $code, wanted $want"
  ! grep -q 'terminate called' "$work/client.log" || fail "aborted"
  grep -qE "^$line\$" "$work/client.log" || fail "no line saying why"
  [ "$(grep -cE 'закрывается|окно не открылось' "$work/client.log")" -eq 1 ] || fail "not one line"
  ! ls "$home" | grep -q '\.tmp\.' || fail "side files left: $(ls "$home")"
}

case "$case_name" in
  nodisplay)
    # No display to show a window on: one line and the code, at once, before
    # anything else starts (the fonts, the link), and no line of a library's
    # own. Once with DISPLAY unset, once with a display number no server has,
    # once with no runtime folder either (where a Wayland display would be).
    free=500
    while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done
    for shown in "" "DISPLAY=:$free" "XDG_RUNTIME_DIR="; do
      start_client $shown
      finish
      grep -E 'окно|шары|связь' "$work/client.log"
      judge
      ! grep -qE 'шары|связь' "$work/client.log" || fail "start-up went on (${shown:-no DISPLAY})"
      ! grep -vE '^(сервер |окно не открылось: )' "$work/client.log" || fail "a line not the game's"
    done
    echo "ok ($case_name)"
    exit 0
    ;;
  opening)
    # The X server ends at points of the client's own requests: from its
    # first GLX request, where the GL driver is loaded and the context made,
    # and from the window's mapping (request 8), where the first frames are
    # drawn. Each point ends as a lost display, never as a crash.
    for point in GLX:{0..12..2} 8:{0,4,8,12,16,32}; do
      where="${point/:/ + }"
      : >"$work/cut.log"
      "$python" "$(dirname "${BASH_SOURCE[0]}")/xcut.py" "$display" "${point%%:*}" "${point#*:}" \
        >"$work/cut.log" 2>&1 &
      cut_pid=$!
      cut_display="$(follow "$work/cut.log" "$cut_pid" '^display ' | sed 's/^display //')"
      [ -n "$cut_display" ] || fail "$where: no stand-in server: $(cat "$work/cut.log")"
      xauth -q -f "$XAUTHORITY" add ":$cut_display" . "$cookie"
      start_client DISPLAY=":$cut_display"
      finish
      echo "$where: exit $code, $(grep -c . "$work/client.log") lines"
      grep -q '^cut' "$work/cut.log" || fail "$where: the client ended before the server"
      wait "$cut_pid"
      cut_pid=
      judge
    done
    echo "ok ($case_name)"
    exit 0
    ;;
  startup)
    # A display that takes the connection and never answers holds start-up at
    # the window; the stop signal must end it there.
    kill -STOP "$xpid"
    start_client DISPLAY=":$display"
    wait_line '^сервер ' "start-up"
    kill -TERM "$cpid"
    finish
    grep -E 'закрывается|шары|окно' "$work/client.log"
    judge
    ! grep -q 'шары' "$work/client.log" || fail "start-up went on"
    echo "ok ($case_name)"
    exit 0
    ;;
esac

start_client DISPLAY=":$display" LD_PRELOAD="$marker"
# The match has begun (its seat is stored) and frames go on.
wait_line 'партия G1 началась' "its match began"

case "$case_name" in
  display) kill "$xpid"; wait "$xpid" 2>/dev/null; xpid= ;;
  hangup) kill -HUP "$cpid" ;;
  terminate) kill -TERM "$cpid" ;;
  ignored)
    has_signal "$cpid" SigIgn 15 || fail "SIGTERM is not ignored"
    kill -TERM "$cpid"
    # Once SIGTERM is no longer pending it was taken or dropped; a SIGTERM the
    # game caught would name itself in the line, one it died of, in the code.
    deadline=$((SECONDS + LIMIT))
    while has_signal "$cpid" SigPnd 15 || has_signal "$cpid" ShdPnd 15; do
      [ "$SECONDS" -lt "$deadline" ] || fail "SIGTERM still pending after $LIMIT s"
      sleep 0.05
    done
    kill -0 "$cpid" 2>/dev/null || fail "SIGTERM ended the client"
    kill -HUP "$cpid"
    ;;
esac
finish

grep -E 'партия G1|закрывается|связь закрыта|terminate|X connection|X Error|exit handlers' \
  "$work/client.log"
judge
# What the GL driver may have broken is not met again at exit.
if [ "$case_name" = display ]; then
  ! grep -q '^exit handlers ran$' "$work/client.log" || fail "exit handlers ran"
else
  grep -q '^exit handlers ran$' "$work/client.log" || fail "no exit handlers ran"
fi
# The link was closed by the game, not cut by the process's end.
grep -q 'связь закрыта: игра закрыла соединение' "$work/client.log" || fail "the link was not closed"
[ -e "$home/seat" ] || fail "the match's seat is not stored"
echo "ok ($case_name)"
