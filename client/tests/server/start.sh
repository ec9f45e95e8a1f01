# Sourced by the end-to-end scripts: starts the test game server with the
# given switches in the background, sets server_pid and port, and exits the
# script when the server dies before it listens. Needs $server and $work.
start_server() {
  "$server" "$@" >"$work/port" 2>"$work/server.log" &
  server_pid=$!
  # The port line comes once the server listens, or the server has died.
  port=
  while [ -z "$port" ] && kill -0 "$server_pid" 2>/dev/null; do
    port="$(sed -n 's/^port //p' "$work/port")"
    [ -n "$port" ] || sleep 0.05
  done
  [ -n "$port" ] || port="$(sed -n 's/^port //p' "$work/port")"
  [ -n "$port" ] || { echo "server did not start"; cat "$work/server.log"; exit 1; }
}
