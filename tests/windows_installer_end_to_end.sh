#!/usr/bin/env bash
# windows_installer_end_to_end.sh SETUP-EXE: the installer under wine
# (WINEPREFIX set, its server running), silently, for every user and then for
# this user alone (/CurrentUser): the files, the Start menu's entries, the
# uninstaller's key, the folder on Path, so that a new console runs the tools
# by name; then the silent uninstall, after which none of it is left but the
# user's run log and backups, and Path is as it was. Wine's menu builder is
# off: the Start menu's entries make no menu files in the host's home.
set -uo pipefail
# shellcheck source=tests/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
# shellcheck source=tests/wine_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_run.sh"
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
: "${WINEPREFIX:?the wine prefix}"
# The host's folders for menus, in a folder of this run, show what Wine would have put there.
host=$(mktemp -d)
trap 'rm -rf "$host"' EXIT
export XDG_DATA_HOME=$host/data XDG_CONFIG_HOME=$host/config
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
version=$(basename "$setup" | sed -n 's/^radioprog-\([0-9.]*\)-windows-.*-setup\.exe$/\1/p')
# A registry value as reg prints it ("NAME  TYPE  DATA"), empty when not there.
registry_value() { wine_run reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
registry_key_gone() { ! wine_run reg query "$1" >/dev/null 2>&1; }
# The uninstaller runs from a copy of itself in the temporary folder, so that
# it can delete itself: the program started returns before the copy is done,
# which is waited for (at most 60 s) until its last step, Path, is as it was.
uninstalled() {  # uninstalled FOLDER START-MENU ROOT-KEY ENVIRONMENT PATH-BEFORE
  [ ! -e "$1" ] && [ ! -e "$2" ] && registry_key_gone "$3" && [ "$(registry_value "$4" Path)" = "$5" ]
}
drive_c=$WINEPREFIX/drive_c
users=$drive_c/users/$(whoami)
machine_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
user_environment='HKCU\Environment'
run_log_folder=$users/AppData/Local/radioprog
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\radioprog'

try_installer() {  # try_installer WHO FOLDER START-MENU ROOT ENVIRONMENT SETUP-OPTIONS...
  local who=$1 folder=$2 start_menu=$3 root=$4 environment=$5
  shift 5
  local path_before windows_folder
  path_before=$(registry_value "$environment" Path)
  wine_run "$setup" /S "$@"
  check "$who: the silent install ends well" [ $? = 0 ]
  for f in radioprog.exe radioread.exe persprint.exe persedit.exe README.txt uninstall.exe \
    manual/radioprog.html manual/radioread.html manual/persprint.html manual/persedit.html manual/radiodesk.html \
    examples/UNIT7.PER; do
    check "$who: $f installed" [ -s "$folder/$f" ]
  done
  for entry in README "radioprog manual" "radioread manual" "persprint manual" "persedit manual" "radiodesk manual" \
    Uninstall; do
    check "$who: the Start menu's \"$entry\"" [ -s "$start_menu/$entry.lnk" ]
  done
  check "$who: no menu files in the host's home" [ -z "$(find "$host" -type f)" ]
  windows_folder=$(registry_value "$root\\$uninstall_key" InstallLocation)
  check "$who: Apps and features lists it" [ "$(registry_value "$root\\$uninstall_key" DisplayName)" = "Radio programming package $version" ]
  check "$who: with its uninstaller" [ "$(registry_value "$root\\$uninstall_key" UninstallString)" = "\"$windows_folder\\uninstall.exe\"" ]
  check "$who: the folder at the end of Path" [ "$(registry_value "$environment" Path)" = "${path_before:+$path_before;}$windows_folder" ]
  # A new console, in a folder that holds no program, finds every tool through Path.
  for tool in radioprog radioread persprint persedit; do
    check "$who: a new console runs $tool by name" \
      grep -q "^$tool $version" <(cd "$drive_c" && wine_run cmd /c "$tool --version" 2>&1 | tr -d '\r')
  done
  mkdir -p "$run_log_folder"
  echo '{"status":0}' >"$run_log_folder/log.jsonl"
  wine_run "$windows_folder\\uninstall.exe" /S
  check "$who: the silent uninstall ends well" [ $? = 0 ]
  wait_until 60 uninstalled "$folder" "$start_menu" "$root\\$uninstall_key" "$environment" "$path_before"
  check "$who: the run log stays" [ -s "$run_log_folder/log.jsonl" ]
  rm -rf "$run_log_folder"
  check "$who: the program folder is gone" [ ! -e "$folder" ]
  check "$who: the Start menu's folder is gone" [ ! -e "$start_menu" ]
  check "$who: Apps and features lists it no more" registry_key_gone "$root\\$uninstall_key"
  check "$who: Path as it was" [ "$(registry_value "$environment" Path)" = "$path_before" ]
}

try_installer "for every user" "$drive_c/Program Files/radioprog" \
  "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Radio programming package" HKLM "$machine_environment"
try_installer "for this user" "$users/AppData/Local/Programs/radioprog" \
  "$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Radio programming package" HKCU "$user_environment" \
  /CurrentUser

finish windows_installer_end_to_end
