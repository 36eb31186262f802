#!/usr/bin/env bash
# A print server for the print tests: a PDF queue (cups-pdf) named PDF.  Source this file, then
# call cups_start before the tests and cups_stop after them.  A scheduler started here gets the
# queue as its default printer and is stopped by its process id; one that already runs is used
# as it is (its default printer left alone) and kept running.
# cups-pdf writes each job to ~/PDF/ of the submitting user.

cups_pid=""

cups_running() { lpstat -r 2>/dev/null | grep -q 'is running'; }

cups_as_admin() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

cups_start() {
  if ! cups_running; then
    # Started directly, not through a function, so that $! is the daemon (or sudo over it).
    if [ "$(id -u)" -eq 0 ]; then /usr/sbin/cupsd -f & else sudo /usr/sbin/cupsd -f & fi
    cups_pid=$!
    local tries=0
    until cups_running; do
      ((++tries > 100)) && { echo "cupsd não iniciou" >&2; return 1; }
      sleep 0.1
    done
  fi
  if ! lpstat -v PDF >/dev/null 2>&1; then
    cups_as_admin lpadmin -p PDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
  fi
  [ -z "$cups_pid" ] || cups_as_admin lpadmin -d PDF
  echo "== impressora PDF pronta ($(lpstat -d))"
}

cups_stop() {
  [ -n "$cups_pid" ] || return 0
  cups_as_admin kill "$cups_pid" 2>/dev/null || true
  wait "$cups_pid" 2>/dev/null || true
  cups_pid=""
}
