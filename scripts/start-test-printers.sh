#!/usr/bin/env bash
# Starts CUPS when it is not running and sets up two PDF queues for the
# end-to-end printing tests. Output lands in ~/PDF.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "start-test-printers: needs root" >&2
  exit 1
fi
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
running() { lpstat -r 2>/dev/null | grep -q 'is running'; }
if ! running; then
  (cupsd >/dev/null 2>&1 || /usr/sbin/cupsd) || true
  for _ in $(seq 1 50); do
    running && break
    sleep 0.1
  done
fi
running || { echo "start-test-printers: cupsd did not start" >&2; exit 1; }
for q in RLTestPDF1 RLTestPDF2; do
  if ! lpstat -p "$q" >/dev/null 2>&1; then
    lpadmin -p "$q" -v cups-pdf:/ -E -P "$ppd"
  fi
done
lpstat -d 2>/dev/null | grep -q RLTestPDF || lpadmin -d RLTestPDF1 2>/dev/null || true
