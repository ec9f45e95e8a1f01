#!/usr/bin/env bash
# The real client, in a match against the test game server, stopped from
# outside as a player's desktop may stop it: its X server ends ("display") or
# the terminal that started it closes ("hangup", SIGHUP) or it is told to end
# ("terminate", SIGTERM; a background job of a script ignores SIGINT). It must end as a closed window ends it: its own line
# saying why, the exit code for that, no abort, the link closed, and no side
# file left in the data folder.
#   e2e_stop.sh CASE SERVER VORLANE
# Every wait ends on an event (a line, an exit); the one limit is LIMIT seconds.
LIMIT=300
set -u
case_name="$1" server="$2" vorlane="$3"
case "$case_name" in
  display) want=5 line='дисплей: .* — игра закрывается' ;;
  hangup) want=0 line='сигнал SIGHUP: игра закрывается' ;;
  terminate) want=0 line='сигнал SIGTERM: игра закрывается' ;;
  *) echo "unknown case $case_name"; exit 1 ;;
esac
work="$(mktemp -d)"
server_pid= xpid= cpid=
cleanup() {
  for p in $cpid $xpid $server_pid; do kill "$p" 2>/dev/null; done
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
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1280x720x24 \
  3>"$work/ready" 2>"$work/xvfb.log" &
xpid=$!
display=
read -r display <"$work/ready"
[ -n "$display" ] || { echo "Xvfb failed to start"; cat "$work/xvfb.log"; exit 1; }
xauth -q -f "$XAUTHORITY" add ":$display" . "$cookie"

home="$work/home"
mkdir -p "$home"
printf 'e2e-token' >"$home/session-127.0.0.1_$port"
# The sanitizer builds' options reach the client too. Their leak check stays
# off here: at a normal end the window's libraries are unloaded first, so what
# they keep for the process's life is reported without a name a suppression
# could match; these runs judge the exit, the library tests judge leaks.
sanitizers=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
for v in UBSAN_OPTIONS TSAN_OPTIONS; do
  [ -n "${!v:-}" ] && sanitizers+=("$v=${!v}")
done
env -i PATH="$PATH" HOME="$work" POOL_HOME="$home" XAUTHORITY="$XAUTHORITY" "${sanitizers[@]}" \
  DISPLAY=":$display" SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
  POOL_SERVER="ws://127.0.0.1:$port/ws" POOL_QUICK=1 POOL_TABLE=0 POOL_LESSONS=1 \
  "$vorlane" 2>"$work/client.log" &
cpid=$!

fail() { echo "FAIL ($case_name): $*"; tail -n 30 "$work/client.log"; exit 1; }
# The match has begun (its seat is stored) and frames go on.
deadline=$((SECONDS + LIMIT))
until grep -q 'партия G1 началась' "$work/client.log"; do
  kill -0 "$cpid" 2>/dev/null || fail "the client ended before its match began"
  [ "$SECONDS" -lt "$deadline" ] || fail "no match within $LIMIT s"
  sleep 0.1
done

case "$case_name" in
  display) kill "$xpid"; wait "$xpid" 2>/dev/null; xpid= ;;
  hangup) kill -HUP "$cpid" ;;
  terminate) kill -TERM "$cpid" ;;
esac
# The client ends by itself; past the limit it is stopped and the run fails.
# The watchdog ends with the client and holds none of this script's output.
(
  exec >/dev/null 2>&1
  end=$((SECONDS + LIMIT))
  while kill -0 "$cpid"; do
    [ "$SECONDS" -lt "$end" ] || kill -KILL "$cpid"
    sleep 0.2
  done
) &
wait "$cpid"
code=$?
cpid=

grep -E 'партия G1|закрывается|связь закрыта|terminate|X connection|X Error' "$work/client.log"
[ "$code" -eq "$want" ] || fail "exit code $code, wanted $want"
! grep -q 'terminate called' "$work/client.log" || fail "aborted"
grep -qE "^$line\$" "$work/client.log" || fail "no line saying why"
[ "$(grep -cE 'игра закрывается' "$work/client.log")" -eq 1 ] || fail "not one line"
# The link was closed by the game, not cut by the process's end.
grep -q 'связь закрыта: игра закрыла соединение' "$work/client.log" || fail "the link was not closed"
! ls "$home" | grep -q '\.tmp\.' || fail "side files left: $(ls "$home")"
[ -e "$home/seat" ] || fail "the match's seat is not stored"
echo "ok ($case_name)"
