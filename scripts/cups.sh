#!/usr/bin/env bash
# A print server for the print tests: a PDF queue (cups-pdf) as the default printer.  Source
# this file, then call cups_start before the tests and cups_stop after them.  A scheduler that
# already runs is used as it is and left running; one started here is stopped by its PID.
# cups-pdf writes each job to ~/PDF/ of the submitting user.

cups_pid=""

cups_running() { lpstat -r 2>/dev/null | grep -q 'is running'; }

cups_start() {
  if ! cups_running; then
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" /usr/sbin/cupsd -f &
    cups_pid=$!
    local tries=0
    until cups_running; do
      ((++tries > 100)) && { echo "cupsd não iniciou" >&2; return 1; }
      sleep 0.1
    done
  fi
  if ! lpstat -v PDF >/dev/null 2>&1; then
    lpadmin -p PDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
  fi
  lpadmin -d PDF
  echo "== impressora PDF pronta ($(lpstat -d))"
}

cups_stop() {
  [ -n "$cups_pid" ] || return 0
  kill "$cups_pid" 2>/dev/null || true
  wait "$cups_pid" 2>/dev/null || true
  cups_pid=""
}
