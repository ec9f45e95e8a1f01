#!/usr/bin/env bash
# One automatic run of the real client against the test game server.
#   e2e.sh CASE SERVER VORLANE XVFB_RUN
# The case "script" runs the scripted lobby session of the client tests
# (VORLANE is then the client_tests binary) against the same server.
set -u
case_name="$1" server="$2" vorlane="$3" xvfb="$4"
work="$(mktemp -d)"
trap 'kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT

server_args=() table=0 want=0 extra=() lessons=(POOL_LESSONS=1)
case "$case_name" in
  eight) ;;
  nine) server_args=(--nine) table=20 ;;
  drop) extra=(POOL_DROP_AFTER=1) ;;
  wrong) server_args=(--wrong-shot 1) want=3 ;;
  nosettle) server_args=(--no-settle) want=4 ;;
  refuse) server_args=(--refuse bad_table) want=2 ;;
  script) ;;
  hostile) lessons=() ;; # the damaged lessons file is read
  *) echo "unknown case $case_name"; exit 1 ;;
esac

"$server" "${server_args[@]}" >"$work/port" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 50); do grep -q '^port ' "$work/port" && break; sleep 0.1; done
port="$(sed -n 's/^port //p' "$work/port")"
[ -n "$port" ] || { echo "server did not start"; exit 1; }

if [ "$case_name" = script ]; then
  env -i PATH="$PATH" HOME="$work" POOL_E2E_SERVER="ws://127.0.0.1:$port/ws" \
    timeout 200 "$vorlane" --gtest_filter='Script.*' >"$work/client.log" 2>&1
  code=$?
  tail -n 5 "$work/server.log"
  grep -q 'PASSED  \] 2 tests' "$work/client.log" || code=1
  [ "$code" -eq 0 ] || { echo "FAIL (script): exit code $code"; tail -n 40 "$work/client.log"; exit 1; }
  echo "ok (script)"
  exit 0
fi

# A hostile data folder: every file the game reads at start-up is damaged, a
# save that died left its side file, and the match must still be played.
data="$work/data/Vorlane"
if [ "$case_name" = hostile ]; then
  mkdir -p "$data"
  printf '[0,0,0' >"$data/settings.json"
  truncate -s 100M "$data/settings.json"
  printf '{"cid":"\377\376"}' >"$data/stats.json"
  session="$data/session-127.0.0.1_$port"
  if [ "$(id -u)" = 0 ]; then ln -s "session-127.0.0.1_$port" "$session"  # root reads anything
  else printf 'tok' >"$session"; chmod 000 "$session"; fi
  mkdir -p "$data/lang/inside" "$data/crews.json"
  printf '\001\002 }{ garbage' >"$data/seat"
  printf 'K7Q2' >"$data/friend"
  head -c 100000 /dev/zero | tr '\0' '[' >"$data/layouts.json"
  printf '"3"' >"$data/lessons.json"
  sh -c 'exit 0' & dead=$!; wait "$dead"
  printf '{"sou' >"$data/settings.json.tmp.$dead.0"
  cp "$data/layouts.json" "$work/layouts.before"
fi

# The client's own exit code is written down inside the virtual display:
# xvfb-run replaces it with its own when cleaning up fails after a quick run.
# xvfb-run -a can also lose the race for a display number to a server started
# at the same moment; that run never reached the client, so it is tried again.
for attempt in 1 2 3; do
  rm -f "$work/code"
  env -i PATH="$PATH" HOME="$work" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy \
    LIBGL_ALWAYS_SOFTWARE=1 POOL_SERVER="ws://127.0.0.1:$port/ws" POOL_AUTOPLAY=1 POOL_QUICK=1 \
    POOL_TABLE="$table" "${lessons[@]}" "${extra[@]}" \
    timeout 200 "$xvfb" -a -s "-screen 0 1280x720x24" \
    sh -c '"$1"; echo $? >"$2"' sh "$vorlane" "$work/code" 2>"$work/client.log"
  code=$?
  if [ -s "$work/code" ]; then
    code=$(cat "$work/code")
    break
  fi
  grep -q 'Xvfb failed to start' "$work/client.log" || break
  echo "Xvfb did not start (attempt $attempt)"
  sleep 1
done

tail -n 5 "$work/server.log"
grep -E 'итог|прогон|проверка возврата|возврат в партию|монеты не|расхожд' "$work/client.log" | tail -n 12
fail() { echo "FAIL ($case_name): $*"; tail -n 40 "$work/client.log"; exit 1; }
[ "$code" -eq "$want" ] || fail "exit code $code, wanted $want"
case "$case_name" in
  eight | nine) grep -q 'расхождений 0' "$work/client.log" || fail "shots differed" ;;
  drop)
    grep -q 'проверка возврата: рву связь' "$work/client.log" || fail "the link was not cut"
    grep -q 'возврат в партию G1: попытка' "$work/client.log" || fail "no resume sent"
    grep -q 'G1: возврат' "$work/server.log" || fail "no rejoin"
    grep -q 'расхождений 0' "$work/client.log" || fail "shots differed" ;;
  nosettle) grep -q 'монеты не рассчитаны за 3 с' "$work/client.log" || fail "no settlement line" ;;
  refuse) grep -q 'прогон оборвался' "$work/client.log" || fail "no failure line" ;;
  hostile)
    grep -q 'расхождений 0' "$work/client.log" || fail "shots differed"
    [ "$(stat -c %s "$data/settings.json.bad" 2>/dev/null)" = 104857600 ] ||
      fail "the large settings file was not moved aside whole"
    [ ! -e "$data/settings.json" ] || fail "the large settings file is still in place"
    [ -e "$data/stats.json.bad" ] && [ -e "$data/stats.json" ] || fail "stats.json not copied aside"
    [ -L "$session.bad" ] || [ -e "$session.bad" ] || fail "the unreadable token was not moved aside"
    [ -d "$data/lang/inside" ] && [ -d "$data/crews.json" ] || fail "a folder was touched"
    cmp -s "$data/layouts.json" "$work/layouts.before" || fail "layouts.json changed"
    ! ls "$data" | grep -q '\.tmp\.' || fail "side files left: $(ls "$data")"
    grep -q 'убраны брошенные файлы записи' "$work/client.log" || fail "no sweep line" ;;
esac
echo "ok ($case_name)"
