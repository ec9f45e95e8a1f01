# Sourced by the end-to-end scripts: starts the test game server with the
# given switches in the background, sets server_pid and port, and exits the
# script when the server dies before it listens. Needs $server and $work.

# follow FILE PID PATTERN: the first line of FILE that matches the extended
# PATTERN, once it is there, or nothing when PID has ended without writing it
# (or after LIMIT seconds, where the script sets a limit). The file is read
# from its first line on by a tail that sleeps until it grows and ends within
# a second of PID; nothing polls.
follow() {
  local feed follow_pid
  exec {feed}< <(exec timeout "${LIMIT:-86400}" tail -n +1 -F --pid="$2" "$1" 2>/dev/null)
  follow_pid=$!
  grep -m 1 -E -- "$3" <&"$feed"
  exec {feed}<&-
  kill "$follow_pid" 2>/dev/null
  wait "$follow_pid" || true
}

# The value of the server's first "KEY value" line on standard output.
server_line() {
  follow "$work/port" "$server_pid" "^$1 " | sed "s/^$1 //"
}

start_server() {
  "$server" "$@" >"$work/port" 2>"$work/server.log" &
  server_pid=$!
  port="$(server_line port)"
  [ -n "$port" ] || { echo "server did not start"; cat "$work/server.log"; exit 1; }
}
