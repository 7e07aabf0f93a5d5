; The Windows installer (makensis, built by package/windows_installer.cmake):
; the programs, the README, the manuals and the examples of the zip's folder
; into Program Files for every user, or without administrator rights (or with
; /CurrentUser) into the user's own programs folder; that folder added to Path,
; the Start menu's entries, and an uninstaller that "Apps and features" lists.
; /S installs and uninstalls silently. The uninstaller leaves the run log and
; the backups of %LOCALAPPDATA%\radioprog unless the user asks it to remove them.
;
; makensis -DVERSION=1.0.0 -DSOURCE=folder-of-the-zip -DOUTFILE=setup.exe windows_installer.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel highest
ManifestSupportedOS all

!include LogicLib.nsh
!include FileFunc.nsh
!include StrFunc.nsh
!include WinMessages.nsh
${StrStr}
${UnStrRep}

!define PRODUCT "Radio programming package"
!define FOLDER "radioprog"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\radioprog"
!define MACHINE_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define USER_ENVIRONMENT "Environment"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${FOLDER}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "The radioprog authors"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Var AllUsers  ; 1: Program Files, HKLM and the common Start menu; 0: this user's

; For every user when this process may write there and /CurrentUser was not
; asked for; otherwise for this user alone.
Function .onInit
  SetRegView 64
  StrCpy $AllUsers 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/CurrentUser" $1
  ${If} ${Errors}
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 == "Admin"
      StrCpy $AllUsers 1
    ${EndIf}
  ${EndIf}
  ${If} $AllUsers == 1
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES64\${FOLDER}"
  ${Else}
    SetShellVarContext current
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${FOLDER}"
  ${EndIf}
FunctionEnd

; The uninstaller finds how it was installed in the uninstall key it sits beside.
Function un.onInit
  SetRegView 64
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $AllUsers 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; Path: $0 in, $1 out; $2 "ok", "absent" or "unreadable" (longer than this
; installer's strings, which is left alone rather than cut).
!macro READ_PATH UN
Function ${UN}ReadPath
  ClearErrors
  ${If} $AllUsers == 1
    ReadRegStr $1 HKLM "${MACHINE_ENVIRONMENT}" "Path"
  ${Else}
    ReadRegStr $1 HKCU "${USER_ENVIRONMENT}" "Path"
  ${EndIf}
  StrCpy $2 "ok"
  ${IfNot} ${Errors}
    Return
  ${EndIf}
  StrCpy $2 "absent"
  StrCpy $3 0
  ${Do}
    ${If} $AllUsers == 1
      EnumRegValue $4 HKLM "${MACHINE_ENVIRONMENT}" $3
    ${Else}
      EnumRegValue $4 HKCU "${USER_ENVIRONMENT}" $3
    ${EndIf}
    ${If} $4 == ""
      ${Break}
    ${EndIf}
    ${If} $4 == "Path"  ; the comparison ignores case, as the registry does
      StrCpy $2 "unreadable"
      ${Break}
    ${EndIf}
    IntOp $3 $3 + 1
  ${Loop}
FunctionEnd
!macroend
!insertmacro READ_PATH ""
!insertmacro READ_PATH "un."

!macro WRITE_PATH UN
Function ${UN}WritePath  ; $1: the new Path; an empty one is removed
  ${If} $1 == ""
    ${If} $AllUsers == 1
      DeleteRegValue HKLM "${MACHINE_ENVIRONMENT}" "Path"
    ${Else}
      DeleteRegValue HKCU "${USER_ENVIRONMENT}" "Path"
    ${EndIf}
  ${ElseIf} $AllUsers == 1
    WriteRegExpandStr HKLM "${MACHINE_ENVIRONMENT}" "Path" $1
  ${Else}
    WriteRegExpandStr HKCU "${USER_ENVIRONMENT}" "Path" $1
  ${EndIf}
  ; Windows opened from now on see the new Path.
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=2000
FunctionEnd
!macroend
!insertmacro WRITE_PATH ""
!insertmacro WRITE_PATH "un."

Section "Install"
  SetOutPath "$INSTDIR"
  !ifndef SOURCE
    !error "makensis -DSOURCE=the zip's folder"
  !endif
  File "${SOURCE}\radioprog.exe"
  File "${SOURCE}\radioread.exe"
  File "${SOURCE}\persprint.exe"
  File "${SOURCE}\persedit.exe"
  File "${SOURCE}\radiodesk.exe"
  File "${SOURCE}\README.txt"
  SetOutPath "$INSTDIR\manual"
  File "${SOURCE}\manual\*.html"
  SetOutPath "$INSTDIR\examples"
  File "${SOURCE}\examples\*.PER"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Radio desk.lnk" "$INSTDIR\radiodesk.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\README.lnk" "$INSTDIR\README.txt"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\radioprog manual.lnk" "$INSTDIR\manual\radioprog.html"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\radioread manual.lnk" "$INSTDIR\manual\radioread.html"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\persprint manual.lnk" "$INSTDIR\manual\persprint.html"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\persedit manual.lnk" "$INSTDIR\manual\persedit.html"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\radiodesk manual.lnk" "$INSTDIR\manual\radiodesk.html"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall.lnk" "$INSTDIR\uninstall.exe"

  ${If} $AllUsers == 1
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The radioprog authors"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\radioprog.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${Else}
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The radioprog authors"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\radioprog.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${EndIf}

  ; The folder at the end of Path, once.
  Call ReadPath
  ${If} $2 == "unreadable"
    DetailPrint "Path is too long for this installer to change: add $INSTDIR to it by hand"
    Return
  ${EndIf}
  ${StrStr} $3 ";$1;" ";$INSTDIR;"
  ${If} $3 != ""
    Return
  ${EndIf}
  ${If} $1 == ""
    StrCpy $1 "$INSTDIR"
  ${Else}
    StrCpy $1 "$1;$INSTDIR"
  ${EndIf}
  Call WritePath
SectionEnd

Section "Uninstall"
  ; Only what the installer put there: a folder that holds anything else stays.
  Delete "$INSTDIR\radioprog.exe"
  Delete "$INSTDIR\radioread.exe"
  Delete "$INSTDIR\persprint.exe"
  Delete "$INSTDIR\persedit.exe"
  Delete "$INSTDIR\radiodesk.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\manual\radioprog.html"
  Delete "$INSTDIR\manual\radioread.html"
  Delete "$INSTDIR\manual\persprint.html"
  Delete "$INSTDIR\manual\persedit.html"
  Delete "$INSTDIR\manual\radiodesk.html"
  RMDir "$INSTDIR\manual"
  Delete "$INSTDIR\examples\ALTHW.PER"
  Delete "$INSTDIR\examples\EMPTY.PER"
  Delete "$INSTDIR\examples\UHF460.PER"
  Delete "$INSTDIR\examples\UNIT7.PER"
  RMDir "$INSTDIR\examples"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}\Radio desk.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\README.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\radioprog manual.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\radioread manual.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\persprint manual.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\persedit manual.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\radiodesk manual.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  ${If} $AllUsers == 1
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${Else}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}

  ; The run log and the backups are the user's records, not the program's:
  ; kept unless the user says otherwise (and always when silent).
  SetShellVarContext current
  ${If} ${FileExists} "$LOCALAPPDATA\${FOLDER}\*.*"
    DetailPrint "The run log and the backups stay in $LOCALAPPDATA\${FOLDER}"
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
      "The run log and the radios' backups stay in $LOCALAPPDATA\${FOLDER}.$\r$\n$\r$\nRemove them too?" \
      /SD IDNO IDNO kept
    RMDir /r "$LOCALAPPDATA\${FOLDER}"
    DetailPrint "Removed $LOCALAPPDATA\${FOLDER}"
    kept:
  ${EndIf}
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${EndIf}

  ; The folder out of Path, wherever it stands in it.
  Call un.ReadPath
  ${If} $2 != "ok"
    Return
  ${EndIf}
  ${UnStrRep} $1 ";$1;" ";$INSTDIR;" ";"
  StrCpy $1 $1 "" 1
  StrCpy $1 $1 -1
  Call un.WritePath
SectionEnd
