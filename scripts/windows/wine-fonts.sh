#!/usr/bin/env bash
# Gives the Wine prefix in WINEPREFIX the fonts a Windows PC has, from the
# metric twins of fonts-liberation2: Arial (the reports' font) and the dialog
# font "MS Shell Dlg", which Wine maps to a Tahoma it does not find here (Qt's
# font dialog then meets a family without styles and crashes).
# The running wineserver holds the settings at once; it writes them to the
# prefix when it ends.
set -euo pipefail
export WINEDEBUG=-all
for pair in "Arial=Liberation Sans" "Times New Roman=Liberation Serif" "Courier New=Liberation Mono"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /t REG_SZ /d "${pair#*=}" /f >/dev/null 2>&1
done
for name in "MS Shell Dlg" "MS Shell Dlg 2"; do
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$name" /t REG_SZ \
    /d "Liberation Sans" /f >/dev/null 2>&1
done
