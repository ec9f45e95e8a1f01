#!/usr/bin/env bash
# One automatic run of the real client against the test game server.
#   e2e.sh CASE SERVER VORLANE XVFB
# XVFB runs a command on a virtual X server of its own (scripts/xvfb).
# The case "script" runs the scripted lobby session of the client tests
# (VORLANE is then the client_tests binary) against the same server.
# Every wait here ends on an event (a line, an exit); the one limit of a run
# is LIMIT seconds for the client, well inside ctest's own. A fault the
# server sees as it happens (its line "СБОЙ КЛИЕНТА") ends the run at once.
LIMIT=600
set -u
case_name="$1" server="$2" vorlane="$3" xvfb="$4"
work="$(mktemp -d)"
server_pid= client_pid= follow_pid= match_pid=
trap 'for p in $client_pid $match_pid $follow_pid $server_pid; do kill "$p" 2>/dev/null; done
  rm -rf "$work"' EXIT

# Per case: the server's switches, how the client asks for its match (a
# quick game at a table, a private game it creates, or a friend's private
# game joined by the code the server printed: JOIN), whether it is signed
# in, its extra options and the exit code it must end with. The account
# holds 1000 coins unless the case gives it more.
server_args=() start=(POOL_QUICK=1 POOL_TABLE=0) signed=1 extra=() want=0
lessons=(POOL_LESSONS=1)
case "$case_name" in
  eight) ;;                                         # plain eight-ball, short position
  rules) server_args=(--coins 300000) start=(POOL_QUICK=1 POOL_TABLE=19) ;; # every ladder switch
  nine) server_args=(--coins 30000) start=(POOL_QUICK=1 POOL_TABLE=27) ;; # calls, banks, rails
  kids) server_args=(--private 66) start=(JOIN) signed=0 ;; # kids rules and pockets, as a guest
  create) start=(POOL_CREATE=1) ;;                  # the client's own private game
  full) server_args=(--full --coins 10000) start=(POOL_QUICK=1 POOL_TABLE=10) extra=(POOL_EXIT_AFTER=3) ;;
  clock) server_args=(--idle-bot 1) start=(POOL_QUICK=1 POOL_TABLE=30) ;; # a cup bout, 10 s clock
  cup) start=(POOL_QUICK=1 POOL_TABLE=31) ;;        # a cup, bout after bout
  cupdrop) server_args=(--drop-after 1) start=(POOL_QUICK=1 POOL_TABLE=30) ;; # link ends in a bout
  close) server_args=(--drop-after 1 --close-frame) ;; # the server's close frame
  poor) start=(POOL_QUICK=1 POOL_TABLE=19) want=2 ;; # a 250000 stake with 1000 coins
  drop) extra=(POOL_DROP_AFTER=1) ;;
  wrong) server_args=(--wrong-shot 1 --wrong-verdict 2) want=3 ;; # a ball moved, then a ruling
  nosettle) server_args=(--no-settle) want=4 ;;
  refuse) server_args=(--refuse bad_table) want=2 ;;
  guest) signed=0 want=2 ;;                         # coin tables refuse guests
  script) ;;
  hostile) server_args=(--private 66) start=(JOIN) signed=0 lessons=() ;; # damaged lessons read
  *) echo "unknown case $case_name"; exit 1 ;;
esac

. "$(dirname "${BASH_SOURCE[0]}")/start.sh"
start_server "${server_args[@]}"
address="ws://127.0.0.1:$port/ws"
if [ "${start[0]}" = JOIN ]; then
  game_code="$(server_line code)"
  [ -n "$game_code" ] || { echo "no game code from the server"; cat "$work/server.log"; exit 1; }
  start=(POOL_JOIN="$game_code")
fi

# Runs the client in the background until it exits or the server names a
# fault, and sets code to its exit code. The server's log is read from its
# first line on (a fault written before the watch began still counts) by one
# tail that sleeps until the log grows, and one grep; nothing polls. Both end
# with the client.
watched() {
  local feed first=
  "$@" &
  client_pid=$!
  exec {feed}< <(exec tail -n +1 -F "$work/server.log" 2>/dev/null)
  follow_pid=$!
  grep -q -m 1 'СБОЙ КЛИЕНТА' <&"$feed" &
  match_pid=$!
  exec {feed}<&-
  wait -n -p first "$client_pid" "$match_pid"
  code=$?
  if [ "$first" = "$match_pid" ]; then
    [ "$code" -eq 0 ] && kill "$client_pid" 2>/dev/null
    wait "$client_pid"
    code=$?
    kill "$follow_pid" 2>/dev/null
  else
    kill "$follow_pid" 2>/dev/null
    wait "$match_pid"
  fi
  wait "$follow_pid"
  client_pid= follow_pid= match_pid=
}
server_fault() {
  ! grep -m 1 'СБОЙ КЛИЕНТА' "$work/server.log" || { echo "FAIL ($case_name): the server saw a client fault"; exit 1; }
}

if [ "$case_name" = script ]; then
  watched env -i PATH="$PATH" HOME="$work" POOL_E2E_SERVER="$address" \
    timeout "$LIMIT" "$vorlane" --gtest_filter='Script.*' >"$work/client.log" 2>&1
  tail -n 5 "$work/server.log"
  server_fault
  grep -q 'PASSED  ] 3 tests' "$work/client.log" || code=1
  [ "$code" -eq 0 ] || { echo "FAIL (script): exit code $code"; tail -n 40 "$work/client.log"; exit 1; }
  echo "ok (script)"
  exit 0
fi

home="$work/home"
mkdir -p "$home"
# A stored sign-in token for this server: the client says hello with it.
[ "$signed" -eq 1 ] && printf 'e2e-token' >"$home/session-127.0.0.1_$port"

# A hostile data folder: every file the game reads at start-up is damaged, a
# save that died left its side file, and the match must still be played.
if [ "$case_name" = hostile ]; then
  printf '[0,0,0' >"$home/settings.json"
  truncate -s 100M "$home/settings.json"
  printf '{"cid":"\377\376"}' >"$home/stats.json"
  session="$home/session-127.0.0.1_$port"
  if [ "$(id -u)" = 0 ]; then ln -s "session-127.0.0.1_$port" "$session"  # root reads anything
  else printf 'tok' >"$session"; chmod 000 "$session"; fi
  mkdir -p "$home/lang/inside" "$home/crews.json"
  printf '\001\002 }{ garbage' >"$home/seat"
  printf 'K7Q2' >"$home/friend"
  head -c 100000 /dev/zero | tr '\0' '[' >"$home/layouts.json"
  printf '"3"' >"$home/lessons.json"
  sh -c 'exit 0' & dead=$!; wait "$dead"
  printf '{"sou' >"$home/settings.json.tmp.$dead.0"
  cp "$home/layouts.json" "$work/layouts.before"
fi

watched env -i PATH="$PATH" HOME="$work" POOL_HOME="$home" SDL_AUDIODRIVER=dummy \
  LIBGL_ALWAYS_SOFTWARE=1 POOL_SERVER="$address" POOL_AUTOPLAY=1 \
  "${start[@]}" "${lessons[@]}" "${extra[@]}" \
  timeout "$LIMIT" "$xvfb" "$vorlane" 2>"$work/client.log"

tail -n 8 "$work/server.log"
grep -E 'итог|прогон|проверка возврата|возврат в партию|монеты не|расхожд|партия G' \
  "$work/client.log" | tail -n 12
server_fault
fail() { echo "FAIL ($case_name): $*"; tail -n 40 "$work/client.log"; exit 1; }
[ "$code" -eq "$want" ] || fail "exit code $code, wanted $want"
started() { grep -q "партия G1 началась: место 0, стол $1," "$work/client.log" || fail "not at table $1"; }
same() { grep -q 'расхождений 0' "$work/client.log" || fail "shots differed"; }
# The cup at TABLE for FEE: entered once, and the run ended (cup won, fee
# back or fee lost), each bout's run reaching the client.
cup_over() {
  grep -q "кубок за столом $1: взнос $2," "$work/server.log" || fail "no cup entered at $1"
  grep -q "заход: стол $1, взнос $2, побед [0-3], \(Cup\|Back\|Burnt\)" "$work/client.log" ||
    fail "the run did not end"
}
# Every message of the server, its aim, highlights and honours among them, is
# one the client reads.
! grep -q 'непонятное сообщение сервера' "$work/client.log" || fail "a message was not read"
case "$case_name" in
  eight) started 0; same ;;
  rules) started 19; same ;;
  nine) started 27; same ;;
  kids)
    started 66; same
    grep -q "игра по коду $game_code: игрок пришёл" "$work/server.log" || fail "not joined by code $game_code" ;;
  create)
    started 0; same
    made="$(sed -n 's/.*игра по коду \([0-9]*\): бот пришёл.*/\1/p' "$work/server.log")"
    [ -n "$made" ] || fail "no private game made"
    grep -q "код партии: $made" "$work/client.log" || fail "the code $made was not shown" ;;
  full)
    started 10; same
    grep -q 'полная пирамида' "$work/server.log" || fail "not a full rack"
    grep -q 'итог: ударов [3-9]' "$work/client.log" || fail "fewer than 3 shots" ;;
  clock)
    started 30; same
    grep -q 'ход 10000 мс' "$work/server.log" || fail "not the table's clock"
    grep -q 'время хода вышло: место 1' "$work/server.log" || fail "no time-out"
    grep -q 'ставлю биток' "$work/client.log" || fail "no ball in hand after the time-out"
    cup_over 30 100 ;;
  cup)
    started 31; same; cup_over 31 500
    grep -q 'сетка: соперник готов — начинаю бой за столом 31' "$work/client.log" ||
      fail "the next bout did not start from the bracket"
    grep -q 'партия G3 началась: место 0, стол 31,' "$work/client.log" || fail "no third bout"
    grep -q 'заход: стол 31, взнос 500, побед 3, Cup' "$work/client.log" || fail "the cup was not won"
    # 1000 coins, the fee once, three fees back.
    grep -q 'итог кубка: стол 31, взнос 500, побед 3, изменение +1000, монет 2000$' "$work/client.log" ||
      fail "not 2000 coins after the cup" ;;
  cupdrop)
    started 30; same; cup_over 30 100
    grep -q 'рву связь после удара 1' "$work/server.log" || fail "the link was not ended"
    grep -q 'связь закрыта: ' "$work/client.log" || fail "the client did not see the link end"
    ! grep -q 'сервер закрыл соединение' "$work/client.log" || fail "a close frame, not a cut"
    grep -q 'G1: возврат' "$work/server.log" || fail "no rejoin" ;;
  close)
    started 0; same
    grep -q 'рву связь после удара 1' "$work/server.log" || fail "the link was not ended"
    grep -q 'связь закрыта: сервер закрыл соединение' "$work/client.log" || fail "no close frame"
    grep -q 'G1: возврат' "$work/server.log" || fail "no rejoin" ;;
  poor)
    grep -q 'не хватает монет за столом 19' "$work/server.log" || fail "the stake was not refused"
    grep -q 'прогон оборвался' "$work/client.log" || fail "no failure line" ;;
  drop)
    grep -q 'проверка возврата: рву связь' "$work/client.log" || fail "the link was not cut"
    grep -q 'возврат в партию G1: попытка' "$work/client.log" || fail "no resume sent"
    grep -q 'G1: возврат' "$work/server.log" || fail "no rejoin"
    same ;;
  wrong)
    grep -q 'сверка удара 1: РАСХОЖДЕНИЕ с сервером' "$work/client.log" || fail "the moved ball was not caught"
    grep -q 'вердикт изменён' "$work/server.log" || fail "no second shot to change"
    grep -q 'сверка удара 2: РАСХОЖДЕНИЕ с сервером' "$work/client.log" || fail "the changed ruling was not caught"
    grep -q 'расхождений 2' "$work/client.log" || fail "not exactly two shots differed" ;;
  nosettle) grep -q 'монеты не рассчитаны за 3 с' "$work/client.log" || fail "no settlement line" ;;
  refuse) grep -q 'прогон оборвался' "$work/client.log" || fail "no failure line" ;;
  hostile)
    started 66; same
    [ "$(stat -c %s "$home/settings.json.bad" 2>/dev/null)" = 104857600 ] ||
      fail "the large settings file was not moved aside whole"
    [ ! -e "$home/settings.json" ] || fail "the large settings file is still in place"
    [ -e "$home/stats.json.bad" ] && [ -e "$home/stats.json" ] || fail "stats.json not copied aside"
    [ -L "$session.bad" ] || [ -e "$session.bad" ] || fail "the unreadable token was not moved aside"
    [ -d "$home/lang/inside" ] && [ -d "$home/crews.json" ] || fail "a folder was touched"
    cmp -s "$home/layouts.json" "$work/layouts.before" || fail "layouts.json changed"
    ! ls "$home" | grep -q '\.tmp\.' || fail "side files left: $(ls "$home")"
    grep -q 'убраны брошенные файлы записи' "$work/client.log" || fail "no sweep line" ;;
  guest)
    grep -q 'гость за столом 0: нужен вход' "$work/server.log" || fail "the guest was not refused"
    grep -q 'прогон оборвался' "$work/client.log" || fail "no failure line" ;;
esac
echo "ok ($case_name)"
