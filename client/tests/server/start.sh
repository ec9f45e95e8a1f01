# Sourced by the end-to-end scripts: starts the test game server with the
# given switches in the background, sets server_pid and port, and exits the
# script when the server dies before it listens. Needs $server and $work.

# The value of the server's first "KEY value" line on standard output, once
# it is there, or nothing when the server has died without writing it.
server_line() {
  local value=
  while [ -z "$value" ] && kill -0 "$server_pid" 2>/dev/null; do
    value="$(sed -n "s/^$1 //p" "$work/port")"
    [ -n "$value" ] || sleep 0.05
  done
  [ -n "$value" ] || value="$(sed -n "s/^$1 //p" "$work/port")"
  printf '%s' "$value"
}

start_server() {
  "$server" "$@" >"$work/port" 2>"$work/server.log" &
  server_pid=$!
  port="$(server_line port)"
  [ -n "$port" ] || { echo "server did not start"; cat "$work/server.log"; exit 1; }
}
