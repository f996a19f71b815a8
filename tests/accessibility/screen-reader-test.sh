#!/usr/bin/env bash
# The installed programs read through the accessibility bus, as a screen reader reads them
# (screen_reader.py): on a private X server with jwm, in a D-Bus session of their own. Exits
# 77 (skipped), naming what is missing, when the accessibility packages are not installed.
set -uo pipefail
src=$1 build=$2
shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

for tool in /usr/libexec/at-spi-bus-launcher /usr/bin/dbus-run-session /usr/bin/python3; do
  [ -x "$tool" ] || { echo "SKIP: $tool is not installed (packages at-spi2-core, dbus, python3)"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
for tool in Xvfb jwm xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

root=$(mktemp -d)
server=
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT

# The home folder: a copy of the install the test run made once for every session
# (QOR_SESSION_INSTALLED), read under its lock as the sessions read it, programs and shared
# libraries linked and every other file copied; without one, an install of its own.
home_copy() {
  local installed=$1 to=$2
  exec 8>>"$installed.lock"
  flock -s 8
  [ -d "$installed" ] || { echo "FAIL: the suite was not installed into $installed"; return 1; }
  cp -a -l "$installed" "$to" || return 1
  find "$to" -type f ! -perm -u=x ! -name '*.so' -delete || return 1
  (cd "$installed" && find . -type f ! -perm -u=x ! -name '*.so' -print0 | xargs -0r cp -p --parents -t "$to") || return 1
  exec 8>&-
}
if [ -n "${QOR_SESSION_INSTALLED:-}" ]; then
  home_copy "$QOR_SESSION_INSTALLED" "$root/qor" || { echo "FAIL: the home folder could not be copied"; exit 1; }
else
  "$src/qor" install-from "$build" "$root/qor" >/dev/null || { echo "FAIL: the home folder could not be installed"; exit 1; }
fi
mkdir -p "$root/user" "$root/runtime"
chmod 700 "$root/runtime"

# Xvfb names the display it took on a pipe once it listens. Nothing here draws with OpenGL:
# a server without GLX starts in half the time.
mkfifo "$root/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -extension GLX 3>"$root/display" 2>/dev/null &
server=$!
read -r -t 30 number <"$root/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$number
printf '<?xml version="1.0"?>\n<JWM>\n  <Desktops width="1" height="1"/>\n  <FocusModel>click</FocusModel>\n</JWM>\n' \
  >"$root/jwmrc"
jwm -f "$root/jwmrc" 2>/dev/null &
wm=$!

# The user's folders are the test's own, the Trash its programs empty among them, and they reach
# no Trash of the machine's file systems (the tops they are given are none) and power nothing off.
export HOME=$root/user XDG_RUNTIME_DIR=$root/runtime QOR_HOME=$root/qor QOR_DRIVES="C=$root"
export XDG_DATA_HOME=$root/user/.local/share XDG_CONFIG_HOME=$root/user/.config XDG_CACHE_HOME=$root/user/.cache
export QOR_TRASH_TOPS= QOR_SYSTEM_ACTIONS=record
unset QOR_TEST SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
out=$(dbus-run-session -- /usr/bin/python3 "$here/screen_reader.py" "$root/qor" "$@" 2>&1)
rc=$?
echo "$out"
[ "$rc" -eq 0 ] || exit 1
passed=$(grep -c '^PASS ' <<<"$out")
echo "$passed passed, 0 failed"
