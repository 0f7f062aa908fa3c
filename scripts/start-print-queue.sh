#!/usr/bin/env bash
# Starts CUPS and adds a PDF queue "QueltPDF" (cups-pdf) for the end-to-end printing test.
set -eu
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
running() { lpstat -r 2>/dev/null | grep -q "is running"; }
if ! running; then
  $sudo mkdir -p /run/cups
  ($sudo cupsd || true)
  for _ in $(seq 1 50); do running && break; sleep 0.2; done
fi
if ! lpstat -p QueltPDF >/dev/null 2>&1; then
  ppd=$(ls /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -n1 || true)
  if [ -n "$ppd" ]; then
    $sudo lpadmin -p QueltPDF -E -v cups-pdf:/ -P "$ppd"
  else
    $sudo lpadmin -p QueltPDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
  fi
fi
# The PDF queue is the default printer unless the machine has one.
lpstat -d 2>/dev/null | grep -q "^system default destination:" || $sudo lpadmin -d QueltPDF
lpstat -p QueltPDF
