; Per-user installer of mathpaper for 64-bit Windows.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=<x.y.z> -DSTAGE=<dir> -DOUTFILE=<setup.exe> \
;   -DICON=<mathpaper.ico> -DWELCOME_PICTURE=<welcome.bmp> mathpaper.nsi
; STAGE holds mathpaper.exe with the libgcrypt DLLs it needs, users.txt, README.txt,
; LICENSE.txt and LGPL-2.1.txt, as in the zip, and with them mathpaper-print.exe and
; mathpaper-print-gui.exe where the build made them.
; PUBLISHER, where defined, names the publisher in the Apps list. /DOWNGRADE on the command
; line lets an older version replace a newer one (an interactive install asks instead).
;
; The program reads users.txt from its working directory and writes papers to ..\paper\, so the
; installation is laid out around a working folder:
;   %LOCALAPPDATA%\mathpaper\mathpaper.exe, mathpaper-print(-gui).exe, README.txt, uninstall.exe
;   %LOCALAPPDATA%\mathpaper\work\users.txt      the accounts, the teacher's own file
;   %LOCALAPPDATA%\mathpaper\paper\<account>\    the papers
; The accounts and the papers belong to the teacher: an upgrade never replaces users.txt and
; the uninstaller removes neither.

!ifndef VERSION | STAGE | OUTFILE | ICON | WELCOME_PICTURE
  !error "define VERSION, STAGE, OUTFILE, ICON and WELCOME_PICTURE"
!endif
!ifndef PUBLISHER
  !define PUBLISHER "mathpaper 开发者"
!endif
!if /FileExists "${STAGE}\mathpaper-print-gui.exe"
  !define WITH_PRINT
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
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "MIT 许可证，${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"

; The installer and the uninstaller carry the program's own icon, not NSIS's, and the welcome
; and finish pages the program's own picture (164 by 314 pixels, drawn like the icon).
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_PICTURE}"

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

; An older version never replaces a newer one without the teacher's word: a question, which
; a silent install answers no, or /DOWNGRADE on the command line.
Function .onInit
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 == ""
    Return
  ${EndIf}
  ${VersionCompare} "${VERSION}" "$0" $1
  ${If} $1 != 2
    Return
  ${EndIf}
  ${GetParameters} $2
  ClearErrors
  ${GetOptions} $2 "/DOWNGRADE" $3
  ${IfNot} ${Errors}
    Return
  ${EndIf}
  MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 \
    "已安装的是较新的版本 $0。$\r$\n$\r$\n要用较旧的版本 ${VERSION} 替换它吗？" /SD IDNO IDYES older
  SetErrorLevel 3
  Abort
  older:
FunctionEnd

; Waits until nothing runs the program file $0 (named $1 to the teacher), which Windows does
; not let a running program's file be replaced: asks to close it, with retry as the answer of
; Enter; a silent install waits up to two minutes instead. Aborts when the teacher cancels.
; The uninstaller has its own copy, un.WaitUntilClosed.
!macro WAIT_UNTIL_CLOSED PREFIX
Function ${PREFIX}WaitUntilClosed
  StrCpy $9 0
  ${Do}
    ${IfNot} ${FileExists} "$0"
      Return
    ${EndIf}
    ClearErrors
    FileOpen $8 "$0" a
    ${IfNot} ${Errors}
      FileClose $8
      Return
    ${EndIf}
    ${If} ${Silent}
      IntOp $9 $9 + 1
      ${If} $9 > 120
        SetErrorLevel 4
        Abort "$1 仍在运行，没有安装。"
      ${EndIf}
      Sleep 1000
    ${Else}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION|MB_DEFBUTTON1 \
        "$1 正在运行。$\r$\n$\r$\n请先关闭它，再点“重试”。" IDRETRY again
      Abort "$1 仍在运行，没有安装。"
      again:
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_CLOSED ""
!insertmacro WAIT_UNTIL_CLOSED "un."

; A shortcut with its description, which Explorer shows as its tooltip; it starts in the
; current output path.
!macro SHORTCUT LINK TARGET PARAMETERS DESCRIPTION
  CreateShortcut "${LINK}" "${TARGET}" '${PARAMETERS}' "" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"
!macroend

!macro WaitForPrograms PREFIX
  StrCpy $0 "$INSTDIR\mathpaper.exe"
  StrCpy $1 "数学试卷生成程序 (mathpaper.exe)"
  Call ${PREFIX}WaitUntilClosed
  StrCpy $0 "$INSTDIR\mathpaper-print.exe"
  StrCpy $1 "数学试卷打印 (mathpaper-print.exe)"
  Call ${PREFIX}WaitUntilClosed
  StrCpy $0 "$INSTDIR\mathpaper-print-gui.exe"
  StrCpy $1 "数学试卷打印 (mathpaper-print-gui.exe)"
  Call ${PREFIX}WaitUntilClosed
!macroend

Section "mathpaper"
  !insertmacro WaitForPrograms ""
  SetOutPath "$INSTDIR"
  File "${STAGE}\mathpaper.exe"
!ifdef WITH_PRINT
  File "${STAGE}\mathpaper-print.exe"
  File "${STAGE}\mathpaper-print-gui.exe"
!endif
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
  !insertmacro SHORTCUT "${MENU_DIR}\数学试卷生成程序.lnk" "$INSTDIR\mathpaper.exe" "" \
    "登录后为小学、初中、高中生成数学试卷"
  !insertmacro SHORTCUT "${MENU_DIR}\账号文件 users.txt.lnk" "$WINDIR\notepad.exe" '"$INSTDIR\work\users.txt"' \
    "用记事本编辑老师的账号"
  !insertmacro SHORTCUT "${MENU_DIR}\试卷文件夹.lnk" "$INSTDIR\paper" "" "打开放着已生成的试卷的文件夹"
  ; The check of users.txt, for when a login fails; its report stays until Enter.
  !insertmacro SHORTCUT "${MENU_DIR}\检查账号文件.lnk" "$INSTDIR\mathpaper.exe" "--check-users --wait users.txt" \
    "逐行检查账号文件 users.txt，说明登录会遇到的问题和改法"
  ; A console that asks for a password and shows its hash until Enter, to be copied into
  ; users.txt.
  !insertmacro SHORTCUT "${MENU_DIR}\生成密码串.lnk" "$INSTDIR\mathpaper.exe" "--hash-password --wait" \
    "输入密码，得到放进 users.txt 的密码哈希"
  !insertmacro SHORTCUT "${MENU_DIR}\使用说明.lnk" "$WINDIR\notepad.exe" '"$INSTDIR\README.txt"' \
    "数学试卷生成程序的使用说明"
!ifdef WITH_PRINT
  ; The print entries start in the papers' folder, where their file dialog opens. Files dropped
  ; onto an entry, or sent to it, come after the "--", so that they are papers whatever their
  ; names.
  SetOutPath "$INSTDIR\paper"
  !define SHEETS "选试卷，印成给学生的试卷页"
  !define SHEETS_AND_KEYS "选试卷，印成试卷页，每份后附参考答案"
  !define WORD "选试卷，连同参考答案生成可以修改的 Word 文档"
  !define PDF "选试卷，连同参考答案生成 PDF"
  !insertmacro SHORTCUT "${MENU_DIR}\打印试卷.lnk" "$INSTDIR\mathpaper-print-gui.exe" "--" "${SHEETS}"
  !insertmacro SHORTCUT "${MENU_DIR}\打印试卷和答案.lnk" "$INSTDIR\mathpaper-print-gui.exe" "--answers --" \
    "${SHEETS_AND_KEYS}"
  !insertmacro SHORTCUT "$SENDTO\打印试卷.lnk" "$INSTDIR\mathpaper-print-gui.exe" "--" "${SHEETS}"
  !insertmacro SHORTCUT "$SENDTO\打印试卷和答案.lnk" "$INSTDIR\mathpaper-print-gui.exe" "--answers --" \
    "${SHEETS_AND_KEYS}"
  ; The same papers with their keys as a Word document to edit, or as a PDF to pass on.
  !insertmacro SHORTCUT "${MENU_DIR}\试卷和答案存为 Word 文档.lnk" "$INSTDIR\mathpaper-print-gui.exe" \
    "--answers --format docx --" "${WORD}"
  !insertmacro SHORTCUT "${MENU_DIR}\试卷和答案存为 PDF.lnk" "$INSTDIR\mathpaper-print-gui.exe" \
    "--answers --format pdf --" "${PDF}"
  !insertmacro SHORTCUT "$SENDTO\试卷和答案存为 Word 文档.lnk" "$INSTDIR\mathpaper-print-gui.exe" \
    "--answers --format docx --" "${WORD}"
  !insertmacro SHORTCUT "$SENDTO\试卷和答案存为 PDF.lnk" "$INSTDIR\mathpaper-print-gui.exe" \
    "--answers --format pdf --" "${PDF}"
!endif

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "数学试卷生成程序 (mathpaper)"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mathpaper.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size of the program's own files, in KiB as the Apps list reads it; the teacher's
  ; accounts and papers below are not the program's.
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes only what the installer brought; users.txt, the papers and their folders stay.
Section "Uninstall"
  !insertmacro WaitForPrograms "un."
  Delete "${MENU_DIR}\数学试卷生成程序.lnk"
  Delete "${MENU_DIR}\账号文件 users.txt.lnk"
  Delete "${MENU_DIR}\试卷文件夹.lnk"
  Delete "${MENU_DIR}\使用说明.lnk"
  Delete "${MENU_DIR}\打印试卷.lnk"
  Delete "${MENU_DIR}\打印试卷和答案.lnk"
  Delete "${MENU_DIR}\试卷和答案存为 Word 文档.lnk"
  Delete "${MENU_DIR}\试卷和答案存为 PDF.lnk"
  Delete "${MENU_DIR}\检查账号文件.lnk"
  Delete "${MENU_DIR}\生成密码串.lnk"
  RMDir "${MENU_DIR}"
  Delete "$SENDTO\打印试卷.lnk"
  Delete "$SENDTO\打印试卷和答案.lnk"
  Delete "$SENDTO\试卷和答案存为 Word 文档.lnk"
  Delete "$SENDTO\试卷和答案存为 PDF.lnk"

  Delete "$INSTDIR\mathpaper.exe"
  Delete "$INSTDIR\mathpaper-print.exe"
  Delete "$INSTDIR\mathpaper-print-gui.exe"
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
