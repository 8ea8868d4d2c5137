#!/usr/bin/env bash
# Starts a private CUPS scheduler for the functional tests and writes what a
# test needs to reach it into STATE_FILE:
#   CUPS_SERVER=<its Unix socket>   KX_CUPSD_PID=<pid>   KX_CUPSD_DIR=<folder>
# The scheduler has its own configuration, spool, logs and socket in a fresh
# temporary folder; it listens on nothing else, so the system's CUPS is never
# touched and several private schedulers can run side by side.
#   cupsd_start.sh STATE_FILE
set -euo pipefail
state=${1:?usage: cupsd_start.sh STATE_FILE}
here=$(cd "$(dirname "$0")" && pwd)

# A scheduler left behind by an interrupted run goes first.
[[ -f "$state" ]] && "$here/cupsd_stop.sh" "$state" || true

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
[[ -x "$cupsd" ]] || { echo "cupsd not installed: run scripts/setup" >&2; exit 1; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/kx-cupsd.XXXXXX")
# The backends run as the unprivileged user and need to reach the spool.
chmod 0755 "$dir"
mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log"
chmod 1777 "$dir/spool/tmp"
sock="$dir/cups.sock"

# As root the scheduler runs its backends as lp; otherwise as the caller.
if [[ $(id -u) -eq 0 ]]; then
  identity=$'User lp\nGroup lp\nSystemGroup root'
else
  identity="SystemGroup $(id -gn)"
fi

cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
$identity
FileDevice No
Printcap $dir/state/printcap
CONF

cat >"$dir/etc/cupsd.conf" <<CONF
Listen $sock
LogLevel warn
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
# A device that is not listening fails the job at once instead of holding it.
ErrorPolicy abort-job
JobRetryInterval 1
PreserveJobHistory No
PreserveJobFiles No
MaxLogSize 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
chmod 0644 "$dir/etc/"*.conf

# -f keeps the scheduler in the foreground of its own session; its output
# goes to the folder so that ctest does not wait on it.
setsid "$cupsd" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
  </dev/null >"$dir/log/stdout" 2>&1 &
pid=$!

{
  echo "CUPS_SERVER=$sock"
  echo "KX_CUPSD_PID=$pid"
  echo "KX_CUPSD_DIR=$dir"
} >"$state"

for _ in $(seq 1 100); do
  if [[ -S "$sock" ]] && lpstat -h "$sock" -r >/dev/null 2>&1; then
    echo "private cupsd $pid on $sock"
    exit 0
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
echo "private cupsd did not start:" >&2
cat "$dir/log/stdout" "$dir/log/error_log" >&2 2>/dev/null || true
"$here/cupsd_stop.sh" "$state" || true
exit 1
