; Per-user installer of mathpaper for 64-bit Windows.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=<x.y.z> -DSTAGE=<dir> -DOUTFILE=<setup.exe> mathpaper.nsi
; STAGE holds mathpaper.exe with the libgcrypt DLLs it needs, users.txt, README.txt,
; LICENSE.txt and LGPL-2.1.txt, as in the zip.
;
; The program reads users.txt from its working directory and writes papers to ..\paper\, so the
; installation is laid out around a working folder:
;   %LOCALAPPDATA%\mathpaper\mathpaper.exe, README.txt, uninstall.exe
;   %LOCALAPPDATA%\mathpaper\work\users.txt      the accounts, the teacher's own file
;   %LOCALAPPDATA%\mathpaper\paper\<account>\    the papers
; The accounts and the papers belong to the teacher: an upgrade never replaces users.txt and
; the uninstaller removes neither.

!ifndef VERSION | STAGE | OUTFILE
  !error "define VERSION, STAGE and OUTFILE"
!endif

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "mathpaper"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define MENU_DIR "$SMPROGRAMS\数学试卷"

Name "数学试卷生成程序 ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileDescription" "数学试卷生成程序安装程序"
VIAddVersionKey /LANG=2052 "LegalCopyright" ""

!include "MUI2.nsh"

!define MUI_WELCOMEPAGE_TEXT "将为当前用户安装数学试卷生成程序，无需管理员权限。$\r$\n$\r$\n\
  安装位置：$INSTDIR$\r$\n\
  账号文件：$INSTDIR\work\users.txt$\r$\n\
  试卷位置：$INSTDIR\paper$\r$\n$\r$\n\
  升级时保留已有的 users.txt。"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "将删除程序和开始菜单中的快捷方式。账号文件 users.txt 和已生成的试卷会保留在 $INSTDIR 中。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

; Starts the program the way its shortcut does, in the working folder.
Function StartProgram
  SetOutPath "$INSTDIR\work"
  Exec '"$INSTDIR\mathpaper.exe"'
FunctionEnd

Section "mathpaper"
  SetOutPath "$INSTDIR"
  File "${STAGE}\mathpaper.exe"
  File "${STAGE}\libgcrypt-20.dll"
  File "${STAGE}\libgpg-error-0.dll"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\LGPL-2.1.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The sample accounts are only a start: once the teacher has a users.txt it stays as it is.
  SetOutPath "$INSTDIR\work"
  SetOverwrite off
  File "${STAGE}\users.txt"
  SetOverwrite on

  CreateDirectory "$INSTDIR\paper"

  ; A shortcut starts in the current output path: the working folder, so that users.txt is
  ; found and the papers land in $INSTDIR\paper.
  CreateDirectory "${MENU_DIR}"
  CreateShortcut "${MENU_DIR}\数学试卷生成程序.lnk" "$INSTDIR\mathpaper.exe"
  CreateShortcut "${MENU_DIR}\账号文件 users.txt.lnk" "$WINDIR\notepad.exe" '"$INSTDIR\work\users.txt"'
  CreateShortcut "${MENU_DIR}\试卷文件夹.lnk" "$INSTDIR\paper"
  ; The check of users.txt, for when a login fails; its report stays until Enter.
  CreateShortcut "${MENU_DIR}\检查账号文件.lnk" "$INSTDIR\mathpaper.exe" "--check-users --wait users.txt"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "数学试卷生成程序 (mathpaper)"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mathpaper.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes only what the installer brought; users.txt, the papers and their folders stay.
Section "Uninstall"
  Delete "${MENU_DIR}\数学试卷生成程序.lnk"
  Delete "${MENU_DIR}\账号文件 users.txt.lnk"
  Delete "${MENU_DIR}\试卷文件夹.lnk"
  Delete "${MENU_DIR}\检查账号文件.lnk"
  RMDir "${MENU_DIR}"

  Delete "$INSTDIR\mathpaper.exe"
  Delete "$INSTDIR\libgcrypt-20.dll"
  Delete "$INSTDIR\libgpg-error-0.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\LGPL-2.1.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Without /r: the folder goes only when nothing of the teacher's is left in it.
  RMDir "$INSTDIR"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
