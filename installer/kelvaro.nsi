; The Windows installer: a per-user setup program made by makensis (-INPUTCHARSET UTF8).
;
; makensis -DKELVARO_INSTALLER_CONFIG=<file> kelvaro.nsi
;
; The configuration file (written by cmake/KelvaroWindowsInstaller.cmake) defines:
;   KELVARO_FILE_VERSION, KELVARO_PRODUCT_VERSION     four numbers each, from the version record
;   KELVARO_PRODUCT_NAME, KELVARO_COMPANY, KELVARO_COPYRIGHT
;   KELVARO_SUPPORT_MAIL_ADDRESS                        written to the settings as it stands
;   KELVARO_INSTANCE_MUTEX_PREFIX                       the running program's mutex, less the user
;   KELVARO_PROGRAMS_DIR                                kelvaro.exe, kelvaro-unlock.exe, kelvaro-scan.exe
;   KELVARO_RESOURCES_DIR                               the agreement and help texts
;   KELVARO_ICON                                        the program's icon (.ico)
;   KELVARO_FINISH_BITMAP                               optional: the finish page's picture
;   KELVARO_OUTFILE                                     the setup program to write
;   KELVARO_FINALIZE_UNINSTALLER, KELVARO_FINALIZE_SETUP  optional: commands run on the
;                                                       uninstaller and the setup program as
;                                                       written, "%1" their path (the release's
;                                                       checksum and signature)
; and the macro KELVARO_FOR_EACH_TEXT_PATTERN MACRO, which inserts MACRO once per pattern of
; the text files the program reads (EULA_*.txt, HelpLink_*.txt).
;
; Silent use: /S, /LANGUAGE=english|danish (before /D=), /D=<folder> (last). Exit status:
; 0 done, 1 cancelled, 2 failed, 3 Kelvaro was still running (nothing was changed),
; 4 an unknown /LANGUAGE.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
; The programs are alike in much (the same static Qt inside each): one solid stream with a
; dictionary that holds all three stripped programs (about 40 MB) packs them best.
SetCompressor /SOLID lzma
SetCompressorDictSize 64
; No file times in the setup program, so that two builds of one commit make the same bytes (the
; installed files get the time they were installed).
SetDateSave off

!ifndef KELVARO_INSTALLER_CONFIG
    !error "Give the configuration: makensis -DKELVARO_INSTALLER_CONFIG=<file>"
!endif
!include "${KELVARO_INSTALLER_CONFIG}"

!ifdef KELVARO_FINALIZE_UNINSTALLER
    !uninstfinalize '${KELVARO_FINALIZE_UNINSTALLER}' = 0
!endif
!ifdef KELVARO_FINALIZE_SETUP
    !finalize '${KELVARO_FINALIZE_SETUP}' = 0
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh

; Where the program keeps its settings; it writes only LastDirectory there, the installer only
; these two.
!define SETTINGS_KEY "SOFTWARE\Quorvane\Relicor"
!define SETTINGS_PARENT_KEY "SOFTWARE\Quorvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${KELVARO_PRODUCT_NAME}"
!define SHORTCUT "$SMPROGRAMS\${KELVARO_PRODUCT_NAME}.lnk"
!define UNINSTALLER "uninstall.exe"

; How long a silent run waits for a running Kelvaro to end, in half seconds.
!define CLOSE_WAIT_HALF_SECONDS 60

!define EXIT_PROGRAM_RUNNING 3
!define EXIT_UNKNOWN_LANGUAGE 4

Name "${KELVARO_PRODUCT_NAME}"
OutFile "${KELVARO_OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${KELVARO_PRODUCT_NAME}"
; Installing again goes to the folder of the installation it replaces.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${KELVARO_PRODUCT_NAME} ${KELVARO_FILE_VERSION}"

; --- pages ---------------------------------------------------------------------------------------

!define MUI_ICON "${KELVARO_ICON}"
!define MUI_UNICON "${KELVARO_ICON}"
!ifdef KELVARO_FINISH_BITMAP
    !define MUI_WELCOMEFINISHPAGE_BITMAP "${KELVARO_FINISH_BITMAP}"
!endif
!define MUI_ABORTWARNING
!define MUI_LANGDLL_WINDOWTITLE "${KELVARO_PRODUCT_NAME}"
!define MUI_LANGDLL_INFO "Please select a language.$\r$\nVælg sprog."
; The language of the last installation is the one offered first, and a silent run without
; /LANGUAGE keeps it; the value goes with the uninstall entry.
!define MUI_LANGDLL_REGISTRY_ROOT HKCU
!define MUI_LANGDLL_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "Installer Language"
!define MUI_LANGDLL_ALWAYSSHOW

!insertmacro MUI_PAGE_LICENSE $(KelvaroLicence)
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT $(KelvaroStartProgram)
!define MUI_FINISHPAGE_RUN_FUNCTION StartKelvaro
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Danish"
!include "${__FILEDIR__}\english.nsh"
!include "${__FILEDIR__}\danish.nsh"

; The agreement the program shows, in the chosen language.
LicenseLangString KelvaroLicence ${LANG_ENGLISH} "${KELVARO_RESOURCES_DIR}\EULA_english.txt"
LicenseLangString KelvaroLicence ${LANG_DANISH} "${KELVARO_RESOURCES_DIR}\EULA_danish.txt"

!insertmacro MUI_RESERVEFILE_LANGDLL

; The setup program's own version information, in English as the program's.
VIProductVersion "${KELVARO_PRODUCT_VERSION}"
VIFileVersion "${KELVARO_FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${KELVARO_PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${KELVARO_COMPANY}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${KELVARO_COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${KELVARO_PRODUCT_NAME} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${KELVARO_FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${KELVARO_PRODUCT_VERSION}"

; --- a running Kelvaro ---------------------------------------------------------------------------

; KelvaroWaitUntilClosed: returns once no Kelvaro of this user runs. Interactively the user is
; asked to close it and choose Retry; silently it waits a bounded time. Cancel, or the end of the
; wait, ends the run with EXIT_PROGRAM_RUNNING before anything was changed.
!macro KELVARO_WAIT_UNTIL_CLOSED prefix
Function ${prefix}KelvaroWaitUntilClosed
    Push $0
    Push $1
    Push $2
    Push $3
    System::Call 'advapi32::GetUserNameW(w .r1, *i ${NSIS_MAX_STRLEN} r2) i .r0'
    StrCpy $1 "${KELVARO_INSTANCE_MUTEX_PREFIX}$1"
    StrCpy $3 0
    ${Do}
        ; SYNCHRONIZE is enough to learn that the mutex exists.
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w r1) p .r0'
        ${If} $0 P= 0
            ${Break}
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r0)'
        ${If} ${Silent}
            ${If} $3 >= ${CLOSE_WAIT_HALF_SECONDS}
                SetErrorLevel ${EXIT_PROGRAM_RUNNING}
                Quit
            ${EndIf}
            IntOp $3 $3 + 1
            Sleep 500
        ${Else}
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(KelvaroRunning)" IDRETRY retry
            SetErrorLevel ${EXIT_PROGRAM_RUNNING}
            Quit
            retry:
        ${EndIf}
    ${Loop}
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro KELVARO_WAIT_UNTIL_CLOSED ""
!insertmacro KELVARO_WAIT_UNTIL_CLOSED "un."

; --- install -------------------------------------------------------------------------------------

Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/LANGUAGE=" $1
    ${If} ${Errors}
        !insertmacro MUI_LANGDLL_DISPLAY
        Return
    ${EndIf}
    ; Up to the next blank: what follows is another parameter.
    ${WordFind} $1 " " "+1" $1
    ${If} $1 == "english"
        StrCpy $LANGUAGE ${LANG_ENGLISH}
    ${ElseIf} $1 == "danish"
        StrCpy $LANGUAGE ${LANG_DANISH}
    ${Else}
        MessageBox MB_OK|MB_ICONSTOP "Unknown language: $1 (/LANGUAGE=english or /LANGUAGE=danish)" /SD IDOK
        SetErrorLevel ${EXIT_UNKNOWN_LANGUAGE}
        Quit
    ${EndIf}
FunctionEnd

; The programs it installs, as the text files' patterns come: MACRO once per program.
!macro KELVARO_FOR_EACH_PROGRAM MACRO
    !insertmacro ${MACRO} "kelvaro.exe"
    !insertmacro ${MACRO} "kelvaro-unlock.exe"
    !insertmacro ${MACRO} "kelvaro-scan.exe"
!macroend

!macro KELVARO_INSTALL_PROGRAM name
    File "${KELVARO_PROGRAMS_DIR}\${name}"
!macroend

!macro KELVARO_INSTALL_TEXTS pattern
    File "${KELVARO_RESOURCES_DIR}\${pattern}"
!macroend

Section "Kelvaro"
    Call KelvaroWaitUntilClosed

    SetOutPath "$INSTDIR"
    !insertmacro KELVARO_FOR_EACH_PROGRAM KELVARO_INSTALL_PROGRAM
    !insertmacro KELVARO_FOR_EACH_TEXT_PATTERN KELVARO_INSTALL_TEXTS
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    ; The program finds its texts by relative names: the shortcut starts it in its folder
    ; (CreateShortcut takes the output folder as the working folder).
    CreateShortcut "${SHORTCUT}" "$INSTDIR\kelvaro.exe" "" "$INSTDIR\kelvaro.exe" 0 \
        SW_SHOWNORMAL "" "$(KelvaroShortcutComment)"

    ${If} $LANGUAGE == ${LANG_DANISH}
        WriteRegStr HKCU "${SETTINGS_KEY}" "InstallLanguage" "danish"
    ${Else}
        WriteRegStr HKCU "${SETTINGS_KEY}" "InstallLanguage" "english"
    ${EndIf}
    WriteRegStr HKCU "${SETTINGS_KEY}" "SupportMailAddress" "${KELVARO_SUPPORT_MAIL_ADDRESS}"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${KELVARO_PRODUCT_NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${KELVARO_FILE_VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${KELVARO_COMPANY}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kelvaro.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Installer Language" $LANGUAGE
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function StartKelvaro
    ; Started as the shortcut starts it: in its folder, as the user running this installer.
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\kelvaro.exe"'
FunctionEnd

; --- uninstall -----------------------------------------------------------------------------------

Function un.onInit
    !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

; A program's name or a text files' pattern.
!macro KELVARO_REMOVE_FILES pattern
    Delete "$INSTDIR\${pattern}"
!macroend

Section "Uninstall"
    Call un.KelvaroWaitUntilClosed

    Delete "${SHORTCUT}"
    !insertmacro KELVARO_FOR_EACH_PROGRAM KELVARO_REMOVE_FILES
    !insertmacro KELVARO_FOR_EACH_TEXT_PATTERN KELVARO_REMOVE_FILES
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Only when empty: the folder may hold what the user put there.
    RMDir "$INSTDIR"

    ; The user's LastDirectory stays, and with it the keys that hold it.
    DeleteRegValue HKCU "${SETTINGS_KEY}" "InstallLanguage"
    DeleteRegValue HKCU "${SETTINGS_KEY}" "SupportMailAddress"
    DeleteRegKey /ifempty HKCU "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKCU "${SETTINGS_PARENT_KEY}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
