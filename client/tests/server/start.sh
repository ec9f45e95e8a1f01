# Sourced by the end-to-end scripts: starts the test game server with the
# given switches in the background, sets server_pid and port, and exits the
# script when the server dies before it listens. Needs $server and $work.

# The value of the server's first "KEY value" line on standard output, once
# it is there, or nothing when the server has died without writing it. The
# file is read from its first line on by a tail that sleeps until it grows
# and ends within a second of the server.
server_line() {
  local feed follow
  exec {feed}< <(exec tail -n +1 -F --pid="$server_pid" "$work/port" 2>/dev/null)
  follow=$!
  sed -n "s/^$1 //;T;p;q" <&"$feed"
  exec {feed}<&-
  kill "$follow" 2>/dev/null
  wait "$follow" || true
}

start_server() {
  "$server" "$@" >"$work/port" 2>"$work/server.log" &
  server_pid=$!
  port="$(server_line port)"
  [ -n "$port" ] || { echo "server did not start"; cat "$work/server.log"; exit 1; }
}
