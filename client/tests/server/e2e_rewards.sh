#!/usr/bin/env bash
# The rewards and leaderboard road against the test game server.
#   e2e_rewards.sh SERVER CLIENT_TESTS
# Waits end on events; the one limit is LIMIT seconds for the test program.
set -u
server="$1" tests="$2"
LIMIT=600
work="$(mktemp -d)"
server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "${BASH_SOURCE[0]}")/start.sh"
start_server

POOL_E2E_SERVER="ws://127.0.0.1:$port/ws" timeout "$LIMIT" "$tests" \
  --gtest_filter='E2eRewards.*' 2>"$work/client.log"
code=$?
tail -n 8 "$work/server.log"
fail() { echo "FAIL (rewards): $*"; tail -n 30 "$work/client.log"; exit 1; }
[ "$code" -eq 0 ] || fail "test exit code $code"
grep -q 'награда выдана: ' "$work/server.log" || fail "no reward paid"
for scope in world country league; do
  grep -q "таблица .*\"$scope\"" "$work/server.log" || fail "no $scope board asked"
done
echo "ok (rewards)"
