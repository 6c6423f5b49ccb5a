#!/usr/bin/env bash
# Checks the Windows zip and installer of a build made by `cmake --preset windows && cmake
# --build --preset windows --target package`, trying them under wine as a teacher would:
#   tests/packages/windows.sh [build directory, default build/windows]
# the program of the zip and the installed one each make a paper, which the zip's and the
# installed mathpaper-print.exe print as the Linux program does; the Start-menu shortcuts start
# the right program with the right options in the right folder; every program carries the
# project's version; an upgrade keeps a changed users.txt and waits for a running program to
# end; an older version does not replace a newer one unless told to; and the uninstaller removes
# every shortcut and keeps users.txt and the papers. Any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$SECONDS

source .ci/debian-packages.sh
ensure_debian_packages cmake nsis wine wine64 binutils-mingw-w64-x86-64 python3
# fail_now, project_version and the checks of files, shared with the Linux package checks.
source tests/packages/checks.sh

build=$(realpath "${1:-build/windows}")
version=$(project_version "$build")
zip=$build/mathpaper-$version-win64.zip
linux_print=$build/host/print/mathpaper-print # the Linux program of the tests' host build
[ -x "$linux_print" ] || fail_now "$linux_print was not built"
# Both names say the packages are for 64-bit Windows only.
setup=$build/mathpaper-$version-win64-setup.exe
[ -f "$zip" ] || fail_now "$zip was not built"
[ -f "$setup" ] || fail_now "$setup was not built"

# Everything wine writes stays in here: the prefix, and the menu entries that wine makes of
# the shortcuts (below XDG_DATA_HOME), which are also where wine tells the shortcut's folder.
scratch=$build/package-check
rm -rf "$scratch"
mkdir -p "$scratch"
export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEARCH=win64
export XDG_DATA_HOME=$scratch/xdg-data XDG_CONFIG_HOME=$scratch/xdg-config
wineboot -i >/dev/null 2>&1
wineserver -w

# Runs the wine program $2 with the working directory $1 until it and all it started are gone.
wine_in() {
  (cd "$1" && wine "$2" "${@:3}")
  wineserver -w
}

# The target, the arguments, the working folder and the description of the shortcut $1, one a
# line.
shortcut() { python3 tests/windows/read_lnk.py "$1"; }

# Checks that the program $1 carries the icon and the version information of this version.
check_resources() {
  local resources
  resources=$(x86_64-w64-mingw32-windres -i "$1" -O rc 2>/dev/null) || fail_now "no resources in $1"
  grep -q 'RT_GROUP_ICON' <<<"$resources" || fail_now "$1 has no icon"
  grep -q "FILEVERSION ${version//./, }, 0" <<<"$resources" || fail_now "$1 is not marked version $version"
  grep -q "\"OriginalFilename\", \"$(basename "$1")\"" <<<"$resources" || fail_now "$1 is named otherwise inside"
}

# Checks that the Windows program $1 is hardened as mingw-w64 can: address-space randomisation
# with high entropy and data execution prevention marked in its header.
check_hardening() {
  local header
  header=$(x86_64-w64-mingw32-objdump -p "$1") || fail_now "objdump cannot read $1"
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qw "$flag" <<<"$header" || fail_now "$1 is not marked $flag"
  done
}

# Checks that the Windows program $1 carries the program's icon, packaging/windows/mathpaper.ico,
# not the stock one of NSIS: the bytes of the icon's images are among its resources.
check_icon() {
  python3 - "$1" packaging/windows/mathpaper.ico <<'PYTHON' || fail_now "$1 does not carry the program's icon"
import struct, sys
program = open(sys.argv[1], "rb").read()
icon = open(sys.argv[2], "rb").read()
count = struct.unpack_from("<H", icon, 4)[0]
images = [struct.unpack_from("<II", icon, 6 + 16 * i + 8) for i in range(count)]
sys.exit(0 if all(icon[offset:offset + size] in program for size, offset in images) else 1)
PYTHON
}

# Prints the newest paper below $1 with mathpaper-print.exe $2 (its key too) and with the Linux
# program, each in a copy of its own, as a page and as a Word document, and checks that the two
# programs write the same bytes.
check_print() {
  local paper
  paper=$(find "$1" -name '*.txt' -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-)
  [ -n "$paper" ] || fail_now "no paper below $1 to print"
  rm -rf "$scratch/print"
  mkdir -p "$scratch/print/windows" "$scratch/print/linux"
  cp "$paper" "$scratch/print/windows/试卷.txt"
  cp "$paper" "$scratch/print/linux/试卷.txt"
  for format in html docx; do
    (cd "$scratch/print/windows" && wine "$2" --answers --format $format 试卷.txt >/dev/null 2>"$scratch/stderr") ||
      fail_now "$2 did not print $paper as $format: $(cat "$scratch/stderr")"
    wineserver -w
    (cd "$scratch/print/linux" && "$linux_print" --answers --format $format 试卷.txt >/dev/null)
    cmp "$scratch/print/windows/试卷（含答案）.$format" "$scratch/print/linux/试卷（含答案）.$format" ||
      fail_now "$2 printed $paper as $format otherwise than the Linux program"
  done
}

# Prints how many papers the folder $1 holds, 0 when it does not exist yet.
count_papers() {
  if [ -d "$1" ]; then find "$1" -name '*.txt' | wc -l; else echo 0; fi
}

# Logs in as 张三 from the sample accounts in the working directory $2 of the program $1, orders
# a paper of 10 questions and leaves; checks the dialogue and that the paper was written.
session() {
  local workdir=$1 program=$2 papers="$1/../paper/zhangsan"
  local before
  before=$(count_papers "$papers")
  printf '1\n张三 123\n10\n-1\n0\n' >"$scratch/input"
  (cd "$workdir" && wine "$program" <"$scratch/input" >"$scratch/stdout" 2>"$scratch/stderr") ||
    fail_now "$program in $workdir ended with status $?; stderr: $(cat "$scratch/stderr")"
  wineserver -w
  grep -q '>欢迎 张三，当前选择为小学出题' "$scratch/stdout" || fail_now "张三 did not log in from $workdir"
  grep -q '试卷生成成功！' "$scratch/stdout" || fail_now "no paper reported in $workdir"
  local paper
  paper=$(find "$papers" -name '*.txt' -newer "$scratch/input" | head -n 1)
  [ -n "$paper" ] || fail_now "no new paper in $papers"
  [ "$(count_papers "$papers")" -eq $((before + 1)) ] || fail_now "not one new paper in $papers"
  # Ten numbered questions, each followed by an empty line, with Windows line ends (CR LF), which
  # every Notepad shows.
  local fault
  fault=$(paper_fault "$paper" 10 crlf)
  [ -z "$fault" ] || fail_now "malformed paper: $fault: $(head -c 300 "$paper" | od -c | head -5)"
}

echo "== the zip"
unpacked=$scratch/zip
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
folder=$unpacked/mathpaper-$version-win64
expect_only_files "$unpacked" "mathpaper-$version-win64/"{LICENSE.txt,LGPL-2.1.txt,README.txt,mathpaper.exe,mathpaper-print.exe,mathpaper-print-gui.exe,libgcrypt-20.dll,libgpg-error-0.dll,users.txt}
for program in mathpaper.exe mathpaper-print.exe mathpaper-print-gui.exe; do
  check_resources "$folder/$program"
  check_hardening "$folder/$program"
done
# The stack protector and the fortified functions, seen in the symbols of the programs before
# the packages strip them: every program checks its stack, and the fortified copies are used.
symbols=$(for program in mathpaper.exe print/mathpaper-print.exe print/mathpaper-print-gui.exe; do
  x86_64-w64-mingw32-nm "$build/$program" | sed "s|\$| $program|"
done)
for program in mathpaper.exe print/mathpaper-print.exe print/mathpaper-print-gui.exe; do
  grep -q " T __stack_chk_fail $program\$" <<<"$symbols" || fail_now "$program has no stack protector"
done
grep -qE ' T __[a-z]+_chk ' <<<"$symbols" || fail_now "no program uses a fortified function"
# The licences as the installer's page shows them: UTF-8 with its mark, a Chinese summary
# first, then the texts; no path of the build machine, no contact that receives no mail.
licences=$folder/LICENSE.txt
[ "$(head -c 3 "$licences" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail_now "LICENSE.txt has no UTF-8 mark"
grep -q "^.*数学试卷生成程序 mathpaper $version 的许可证" "$licences" || fail_now "LICENSE.txt does not begin with its title"
summary_line=$(grep -n -m1 '简要说明' "$licences" | cut -d: -f1)
text_line=$(grep -n -m1 'Permission is hereby granted' "$licences" | cut -d: -f1)
[ -n "$summary_line" ] && [ -n "$text_line" ] && [ "$summary_line" -lt "$text_line" ] ||
  fail_now "LICENSE.txt does not give the Chinese summary before the licence texts"
# The installer's box wraps the summary itself: each of its lines is a whole paragraph or entry,
# ending as a sentence or a heading does, never cut where a source file's line ended.
cut_lines=$(sed -n '1,/^以下是各部分许可证的英文原文/p' "$licences" | tr -d '\r' | sed 1d |
  grep -vE '(^$|[。：]$)' || true)
[ -z "$cut_lines" ] || fail_now "the Chinese summary of LICENSE.txt has lines cut short:"$'\n'"$cut_lines"
for part in 'MIT 许可证' 'LGPL' 'LGPL-2.1.txt' 'gnupg.org' 'BSD' 'Boost 软件许可证' 'zlib 许可证' \
  'GNU Lesser General Public License' 'License: BSL-1.0' 'License: Zlib'; do
  grep -q "$part" "$licences" || fail_now "LICENSE.txt does not name $part"
done
! grep -qE '/usr/|/build/|^Files:|Upstream-Contact|\.example' "$licences" ||
  fail_now "LICENSE.txt names a build path or a contact: $(grep -E '/usr/|/build/|^Files:|Upstream-Contact|\.example' "$licences")"
grep -q '打印试卷和答案' "$folder/README.txt" || fail_now "README.txt does not tell how to print"
grep -q '存为 Word 文档或 PDF' "$folder/README.txt" || fail_now "README.txt does not tell how to write a Word document"
for text in LICENSE.txt LGPL-2.1.txt README.txt users.txt; do
  expect_crlf "$folder/$text"
done
grep -q "mathpaper $version" "$folder/README.txt" || fail_now "README.txt does not name version $version"
session "$folder" ./mathpaper.exe
[ -d "$unpacked/paper/zhangsan" ] || fail_now "the zip's program did not write beside its folder"
check_print "$unpacked/paper/zhangsan" "$folder/mathpaper-print.exe"

echo "== install"
# Wine never asks for elevation; Windows decides by the manifest: run as the user who started it.
grep -aq 'requestedExecutionLevel level="asInvoker"' "$setup" || fail_now "the installer asks for administrator rights"
check_icon "$setup"
wine_in "$scratch" "$setup" /S
user=$(wine cmd /c 'echo %USERNAME%' | tr -d '\r')
installed=$WINEPREFIX/drive_c/users/$user/AppData/Local/mathpaper
expect_files "$installed" mathpaper.exe mathpaper-print.exe mathpaper-print-gui.exe libgcrypt-20.dll \
  libgpg-error-0.dll README.txt LICENSE.txt LGPL-2.1.txt uninstall.exe work/users.txt
for program in mathpaper.exe mathpaper-print.exe mathpaper-print-gui.exe; do
  cmp "$installed/$program" "$folder/$program" || fail_now "the installed $program is not the zip's"
done
check_icon "$installed/uninstall.exe"
cmp "$installed/work/users.txt" "$folder/users.txt" || fail_now "the installed users.txt is not the sample"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\mathpaper'
apps_entry=$(wine reg query "$uninstall_key" | tr -d '\r') || fail_now "no per-user uninstall entry"
grep -q "DisplayVersion    REG_SZ    $version\$" <<<"$apps_entry" || fail_now "the Apps entry shows no version $version"
# reg query writes in the console's code page, where Chinese is lost; regedit exports UTF-16.
wine regedit /E "$(wine winepath -w "$scratch/apps.reg" | tr -d '\r')" "${uninstall_key/HKCU/HKEY_CURRENT_USER}"
wineserver -w
grep -qx '"Publisher"="mathpaper 开发者"' <(iconv -f UTF-16 -t UTF-8 "$scratch/apps.reg" | tr -d '\r') ||
  fail_now "the Apps entry does not name the publisher mathpaper 开发者: $apps_entry"
size_kib=$(sed -n 's/.*EstimatedSize    REG_DWORD    //p' <<<"$apps_entry")
[ -n "$size_kib" ] && [ $((size_kib)) -ge $(($(stat -c %s "$installed/mathpaper.exe") / 1024)) ] ||
  fail_now "the Apps entry's size '$size_kib' is less than the program's"

menu=$XDG_DATA_HOME/applications/wine/Programs/数学试卷
entry=$menu/数学试卷生成程序.desktop
[ -f "$entry" ] || fail_now "no Start-menu shortcut for the program (looked for $entry)"
start_in=$(sed -n 's/^Path=//p' "$entry")
[ "$(realpath "$start_in")" = "$(realpath "$installed/work")" ] ||
  fail_now "the shortcut starts in '$start_in', not in the folder of users.txt"

# The Start-menu entries as Explorer starts them: target, arguments, working folder.
start_menu=$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/数学试卷
send_to=$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/SendTo
windows_installed=$(wine winepath -w "$installed" | tr -d '\r')
expect_shortcut() {
  local lnk=$1 target=$2 args=$3 workdir=$4 description=$5
  [ -f "$lnk" ] || fail_now "no shortcut $lnk"
  [ "$(shortcut "$lnk")" = "$target"$'\n'"$args"$'\n'"$workdir"$'\n'"$description" ] ||
    fail_now "$lnk is '$(shortcut "$lnk" | tr '\n' '|')', not '$target|$args|$workdir|$description'"
}
launcher="$windows_installed\\mathpaper-print-gui.exe"
papers_folder="$windows_installed\\paper"
for place in "$start_menu" "$send_to"; do
  expect_shortcut "$place/打印试卷.lnk" "$launcher" "--" "$papers_folder" "选试卷，印成给学生的试卷页"
  expect_shortcut "$place/打印试卷和答案.lnk" "$launcher" "--answers --" "$papers_folder" \
    "选试卷，印成试卷页，每份后附参考答案"
  expect_shortcut "$place/试卷和答案存为 Word 文档.lnk" "$launcher" "--answers --format docx --" "$papers_folder" \
    "选试卷，连同参考答案生成可以修改的 Word 文档"
  expect_shortcut "$place/试卷和答案存为 PDF.lnk" "$launcher" "--answers --format pdf --" "$papers_folder" \
    "选试卷，连同参考答案生成 PDF"
done
expect_shortcut "$start_menu/使用说明.lnk" 'C:\windows\notepad.exe' "\"$windows_installed\\README.txt\"" \
  "$windows_installed\\work" "数学试卷生成程序的使用说明"
expect_shortcut "$start_menu/生成密码串.lnk" "$windows_installed\\mathpaper.exe" "--hash-password --wait" \
  "$windows_installed\\work" "输入密码，得到放进 users.txt 的密码哈希"
# Every shortcut of the Start menu and of 发送到 has a description in Chinese, its tooltip.
while IFS= read -r -d '' lnk; do
  description=$(shortcut "$lnk" | sed -n 4p)
  grep -qP '\p{Han}' <<<"$description" || fail_now "$lnk has no Chinese description: '$description'"
done < <(find "$start_menu" "$send_to" -name '*.lnk' -print0)

session "$installed/work" ../mathpaper.exe

# The account check of the Start menu: in the folder of users.txt, with the arguments that
# keep its report until Enter; run so, it passes the sample accounts.
check_entry=$menu/检查账号文件.desktop
[ -f "$check_entry" ] || fail_now "no Start-menu entry 检查账号文件 (looked for $check_entry)"
[ "$(realpath "$(sed -n 's/^Path=//p' "$check_entry")")" = "$(realpath "$installed/work")" ] ||
  fail_now "检查账号文件 does not start in the folder of users.txt"
check_link=$(find "$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu" -name '检查账号文件.lnk')
[ -n "$check_link" ] || fail_now "no shortcut 检查账号文件.lnk"
arguments=$(printf '%s' '--check-users --wait users.txt' | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -d ' \n')
od -An -tx1 "$check_link" | tr -d ' \n' | grep -q "$arguments" ||
  fail_now "检查账号文件 does not run mathpaper.exe --check-users --wait users.txt"
(cd "$installed/work" && printf '\r\n' | wine ../mathpaper.exe --check-users --wait users.txt >"$scratch/check") ||
  fail_now "the check of the installed users.txt ended with status $?: $(cat "$scratch/check")"
wineserver -w
grep -q '账号文件可以使用。' "$scratch/check" || fail_now "the check did not pass the sample accounts: $(cat "$scratch/check")"
grep -q '按回车键关闭窗口。$' "$scratch/check" || fail_now "the check did not wait for Enter"
# The entry 生成密码串 run as its shortcut runs it: the field alone on standard output, and the
# window kept until Enter.
(cd "$installed/work" && printf 'horse\r\n\r\n' | wine ../mathpaper.exe --hash-password --wait \
  >"$scratch/hash" 2>"$scratch/hash-prompt") || fail_now "--hash-password --wait ended with status $?"
wineserver -w
grep -qx '\$argon2id\$v=19\$m=19456,t=2,p=1\$[^$]*\$[^$]*' <(tr -d '\r' <"$scratch/hash") ||
  fail_now "--hash-password --wait printed '$(cat "$scratch/hash")'"
[ "$(cat "$scratch/hash-prompt")" = '按回车键关闭窗口。' ] ||
  fail_now "--hash-password --wait did not wait for Enter: '$(cat "$scratch/hash-prompt")'"
paper_count=$(count_papers "$installed/paper/zhangsan")
check_print "$installed/paper/zhangsan" "$installed/mathpaper-print.exe"

echo "== upgrade keeps a changed users.txt"
printf '初中 tester 999\r\n' >>"$installed/work/users.txt"
cp "$installed/work/users.txt" "$scratch/users.changed"
rm "$installed/README.txt" # so that the upgrade shows it really ran
wine_in "$scratch" "$setup" /S
[ -f "$installed/README.txt" ] || fail_now "the upgrade did not install README.txt"
cmp "$installed/work/users.txt" "$scratch/users.changed" || fail_now "the upgrade replaced users.txt"

echo "== an upgrade waits for a running program to end"
# The program waits at its first question on a pipe that this script holds open; the installer
# must wait for it rather than fail to replace it.
rm -f "$scratch/question" "$installed/README.txt"
mkfifo "$scratch/question"
(cd "$installed/work" && exec wine ../mathpaper.exe <"$scratch/question" >/dev/null 2>&1) &
running=$!
exec 3>"$scratch/question"
sleep 3
(exec 3>&-; cd "$scratch" && wine "$setup" /S) &
installing=$!
sleep 6
kill -0 "$installing" 2>/dev/null || fail_now "the installer did not wait for the running program"
[ ! -f "$installed/README.txt" ] || fail_now "the installer went on while the program ran"
exec 3>&- # the program reads the end of its input and ends
wait "$running" || true
wait "$installing" || fail_now "the installer failed once the program had ended"
wineserver -w
[ -f "$installed/README.txt" ] || fail_now "the waiting upgrade did not install README.txt"

echo "== an older version does not replace a newer one unless told to"
wine reg add "$uninstall_key" /v DisplayVersion /d 99.0.0 /f >/dev/null
rm "$installed/README.txt"
if (cd "$scratch" && wine "$setup" /S); then
  fail_now "the installer of $version replaced version 99.0.0 without being told to"
fi
wineserver -w
[ ! -f "$installed/README.txt" ] || fail_now "the refused downgrade installed files"
wine_in "$scratch" "$setup" /S /DOWNGRADE || fail_now "the installer refused /DOWNGRADE"
[ -f "$installed/README.txt" ] || fail_now "the downgrade with /DOWNGRADE did not install"
[ "$(wine reg query "$uninstall_key" /v DisplayVersion | tr -d '\r' | sed -n 's/.*REG_SZ    //p')" = "$version" ] ||
  fail_now "the Apps entry does not show $version after the downgrade"

echo "== uninstall keeps users.txt and the papers"
wine_in "$scratch" "$installed/uninstall.exe" /S
for file in mathpaper.exe mathpaper-print.exe mathpaper-print-gui.exe libgcrypt-20.dll \
  libgpg-error-0.dll README.txt LICENSE.txt LGPL-2.1.txt uninstall.exe; do
  [ ! -e "$installed/$file" ] || fail_now "the uninstaller left $file"
done
[ -z "$(find "$send_to" -name '*.lnk')" ] || fail_now "the uninstaller left 发送到 entries"
[ -z "$(find "$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu" -name '*.lnk')" ] ||
  fail_now "the uninstaller left shortcuts"
! wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\mathpaper' >/dev/null 2>&1 ||
  fail_now "the uninstaller left the uninstall entry"
cmp "$installed/work/users.txt" "$scratch/users.changed" || fail_now "the uninstaller removed or changed users.txt"
[ "$(count_papers "$installed/paper/zhangsan")" -eq "$paper_count" ] || fail_now "the uninstaller removed papers"

echo "== the Windows packages passed, in $((SECONDS - started)) s"
