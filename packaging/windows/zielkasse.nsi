; The setup of "Zielkasse" for 64-bit Windows, made by scripts/windows/package.sh:
;   makensis -DVERSION=1.0 -DLIBVERSION=1.0.4 -DSTAGE=<staged files> -DOUTFILE=<setup.exe> zielkasse.nsi
; STAGE holds program/ (the program folder as it is installed), dev/ (the
; control's developer files, a prefix of their own) and uninstall-*.nsh, the
; lists of both for the uninstaller.
Unicode true
; Debian's Wine runs only 64-bit programs; Windows 10/11 is 64-bit anyway.
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION | LIBVERSION | STAGE | OUTFILE
  !error "VERSION, LIBVERSION, STAGE and OUTFILE are defined by scripts/windows/package.sh"
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include Sections.nsh
!include FileFunc.nsh
!include x64.nsh

!define PRODUCT "Zielkasse"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zielkasse"
; The control's files lie apart from the program's, as a prefix a host's CMake can be pointed at.
!define DEV_FOLDER "varoreportv104"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ManifestDPIAware true
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIFileVersion "${VERSION}.0.0"

!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
!define MUI_FINISHPAGE_TEXT "${PRODUCT} ${VERSION} wurde auf Ihrem Computer installiert. Sie finden die Zielkasse im Startmenü.$\r$\n$\r$\nDie Daten des Vereins legt sie im Ordner$\r$\nDokumente\Zielkasse ab.$\r$\n$\r$\nKlicken Sie auf Fertigstellen, um den Assistenten zu schließen."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_FINISHPAGE_TEXT "${PRODUCT} ${VERSION} ist von Ihrem Computer entfernt worden.$\r$\n$\r$\nDie Daten des Vereins im Ordner$\r$\nDokumente\Zielkasse sind geblieben.$\r$\n$\r$\nKlicken Sie auf Fertigstellen, um den Assistenten zu schließen."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "German"

VIAddVersionKey /LANG=${LANG_GERMAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileDescription" "Installation der ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "CompanyName" "rangeledger-Entwickler"
VIAddVersionKey /LANG=${LANG_GERMAN} "LegalCopyright" "© 2026 rangeledger-Entwickler"

Section "Zielkasse" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/program/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Started in its own folder, the program keeps its data in Dokumente\Zielkasse.
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\rangeledger.exe" "" "$INSTDIR\rangeledger.exe" 0 \
    SW_SHOWNORMAL "" "Kassenbuch der Schießabende"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "rangeledger-Entwickler"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\rangeledger.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Entwicklerdateien für varoreport" SecDev
  SetOutPath "$INSTDIR\${DEV_FOLDER}"
  File /r "${STAGE}/dev/*"
SectionEnd

; Runs last, when every chosen part is in place.
Section "-size"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Das Programm Zielkasse mit allem, was es zum Laufen braucht, und sein Eintrag im Startmenü."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDev} "Für Programmierer: die Bibliothek varoreportv104 ${LIBVERSION} mit Importbibliothek, Headern und CMake-Paket, im Unterordner ${DEV_FOLDER}."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Die Zielkasse braucht ein 64-Bit-Windows."
    Abort
  ${EndIf}
  SetShellVarContext all
  ; Unattended, everything is installed: an administrator rolling it out gets the developer files too.
  ${If} ${Silent}
    !insertmacro SelectSection ${SecDev}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

; Only what the setup put there: the club's data (Dokumente\Zielkasse) and
; anything else in the folder stay.
Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !include "${STAGE}/uninstall-dev.nsh"
  RMDir "$INSTDIR\${DEV_FOLDER}"
  !include "${STAGE}/uninstall-program.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
