#!/usr/bin/env bash
# The rewards and leaderboard road against the test game server.
#   e2e_rewards.sh SERVER CLIENT_TESTS
set -u
server="$1" tests="$2"
work="$(mktemp -d)"
trap 'kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT

"$server" >"$work/port" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 50); do grep -q '^port ' "$work/port" && break; sleep 0.1; done
port="$(sed -n 's/^port //p' "$work/port")"
[ -n "$port" ] || { echo "server did not start"; exit 1; }

POOL_E2E_SERVER="ws://127.0.0.1:$port/ws" "$tests" --gtest_filter='E2eRewards.*' 2>"$work/client.log"
code=$?
tail -n 8 "$work/server.log"
fail() { echo "FAIL (rewards): $*"; tail -n 30 "$work/client.log"; exit 1; }
[ "$code" -eq 0 ] || fail "test exit code $code"
grep -q 'награда выдана: ' "$work/server.log" || fail "no reward paid"
for scope in world country league; do
  grep -q "таблица .*\"$scope\"" "$work/server.log" || fail "no $scope board asked"
done
echo "ok (rewards)"
