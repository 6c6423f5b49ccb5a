#!/usr/bin/env bash
# The same papers printed by the Linux mathpaper-print and by mathpaper-print.exe under wine,
# from a folder and into a page whose names are Chinese: the pages, and the Word documents, must
# be the same bytes, and both must have been written beside the first paper under the same name.
# A bad paper must be refused by both with the same message, status and nothing written. Papers
# saved by Notepad in each of its encodings must print as the UTF-8 ones.
#   print_page_matches_linux.sh LINUX_PROGRAM WINE_RUN WINDOWS_PROGRAM
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/shell-checks.sh
source "$(dirname "$0")/../support/shell-checks.sh"
linux_program=$1
wine_run=$2
windows_program=$3

scratch=$(mktemp -d)
at_exit rm -rf "$scratch"

# One paper of each level and one with the cases that have no plain answer.
make_papers() {
  local folder=$1/张三的试卷
  mkdir -p "$folder"
  printf '1.37 + 4 = ?\n\n2.12 * (7 + 30) = ?\n\n3.85 / 3 + 2 - 41 = ?\n\n' >"$folder/2026-1-5-8-0-0.txt"
  printf '1.√57 = ?\n\n2.√16 + 25² - 7 = ?\n\n3.9² / 40 = ?\n\n' >"$folder/2026-1-5-8-0-1.txt"
  printf '1.sin30° = ?\r\n\r\n2.45 + cos60° * tan10° = ?\r\n\r\n3.tan90° + 1 = ?\r\n\r\n4.5 / (3 - 3) = ?\r\n\r\n' \
    >"$folder/2026-1-5-8-0-2.txt"
}

for side in linux windows; do
  make_papers "$scratch/$side"
done

(cd "$scratch/linux" && "$linux_program" --answers 张三的试卷 >out 2>err) || fail_later "Linux status $?: $(cat "$scratch/linux/err")"
(cd "$scratch/windows" && "$wine_run" "$windows_program" --answers 张三的试卷 >out 2>err) ||
  fail_later "Windows status $?: $(cat "$scratch/windows/err")"
page=张三的试卷/2026-1-5-8-0-0（含答案）.html
for side in linux windows; do
  [ -s "$scratch/$side/$page" ] || fail_later "$side wrote no $page: $(ls "$scratch/$side"/张三的试卷)"
done
cmp "$scratch/linux/$page" "$scratch/windows/$page" || fail_later "the pages differ"
grep -q '参考答案' "$scratch/windows/$page" || fail_later "the Windows page has no key"
cmp "$scratch/linux/err" "$scratch/windows/err" || fail_later "the messages differ"

# The Word document of the same papers.
(cd "$scratch/linux" && "$linux_program" --answers --format docx 张三的试卷 >/dev/null) || fail_later "Linux --format docx"
(cd "$scratch/windows" && "$wine_run" "$windows_program" --answers --format docx 张三的试卷 >/dev/null) ||
  fail_later "Windows --format docx"
document=张三的试卷/2026-1-5-8-0-0（含答案）.docx
[ -s "$scratch/windows/$document" ] || fail_later "Windows wrote no $document"
cmp "$scratch/linux/$document" "$scratch/windows/$document" || fail_later "the Word documents differ"

# An explicit output with a Chinese name, and the key alone.
(cd "$scratch/linux" && "$linux_program" --key-only -o 答案.html 张三的试卷/2026-1-5-8-0-2.txt >/dev/null) ||
  fail_later "Linux -o 答案.html"
(cd "$scratch/windows" && "$wine_run" "$windows_program" --key-only -o 答案.html 张三的试卷/2026-1-5-8-0-2.txt >/dev/null) ||
  fail_later "Windows -o 答案.html"
cmp "$scratch/linux/答案.html" "$scratch/windows/答案.html" || fail_later "the pages of the key differ"

# One paper in each encoding Notepad saves in: UTF-8 with and without BOM, UTF-16 LE and BE with
# BOM, and GBK ("ANSI"), which has no ² (√ is A1 CC, ° A1 E3 there). Both programs must print
# them all as the UTF-8 papers, and refuse the "?" an ANSI save put for a ² alike.
paper='1.√16 + 3² = ?\r\n\r\n2.sin30° * 4 = ?\r\n\r\n'
plain='1.√16 + 3 = ?\r\n\r\n2.sin30° * 4 = ?\r\n\r\n'
for side in linux windows; do
  notepad=$scratch/$side/记事本
  mkdir -p "$notepad"/{utf8,bom,le,be,plain,gbk}
  printf "$paper" >"$notepad/utf8/试卷.txt"
  { printf '\xef\xbb\xbf'; printf "$paper"; } >"$notepad/bom/试卷.txt"
  { printf '\xff\xfe'; printf "$paper" | iconv -f UTF-8 -t UTF-16LE; } >"$notepad/le/试卷.txt"
  { printf '\xfe\xff'; printf "$paper" | iconv -f UTF-8 -t UTF-16BE; } >"$notepad/be/试卷.txt"
  printf "$plain" >"$notepad/plain/试卷.txt"
  printf '1.\xa1\xcc16 + 3 = ?\r\n\r\n2.sin30\xa1\xe3 * 4 = ?\r\n\r\n' >"$notepad/gbk/试卷.txt"
  printf '1.\xa1\xcc16 + 3? = ?\r\n\r\n' >"$notepad/问号.txt"
done
encodings=(记事本/{bom,le,be,gbk}/试卷.txt)
(cd "$scratch/linux" && "$linux_program" --answers -o 原样.html 记事本/{utf8,utf8,utf8,plain}/试卷.txt >/dev/null) ||
  fail_later "Linux: the UTF-8 papers"
(cd "$scratch/linux" && "$linux_program" --answers -o 记事本.html "${encodings[@]}" >/dev/null) ||
  fail_later "Linux: the papers in Notepad's encodings"
(cd "$scratch/windows" && "$wine_run" "$windows_program" --answers -o 记事本.html "${encodings[@]}" >/dev/null) ||
  fail_later "Windows: the papers in Notepad's encodings"
cmp "$scratch/linux/原样.html" "$scratch/linux/记事本.html" ||
  fail_later "Linux printed the papers in Notepad's encodings otherwise than in UTF-8"
cmp "$scratch/linux/记事本.html" "$scratch/windows/记事本.html" ||
  fail_later "the pages of the papers in Notepad's encodings differ"
set +e
(cd "$scratch/linux" && "$linux_program" 记事本/问号.txt >/dev/null 2>question-err)
linux_status=$?
(cd "$scratch/windows" && "$wine_run" "$windows_program" 记事本/问号.txt >/dev/null 2>question-err)
windows_status=$?
set -e
[ "$linux_status" -eq 1 ] && [ "$windows_status" -eq 1 ] ||
  fail_later "the \"?\" of an ANSI save: status $linux_status on Linux, $windows_status on Windows"
grep -q '第 1 题中间有“?”' "$scratch/windows/question-err" ||
  fail_later "the \"?\" of an ANSI save, on Windows: $(cat "$scratch/windows/question-err")"
cmp "$scratch/linux/question-err" "$scratch/windows/question-err" ||
  fail_later "the messages for the \"?\" of an ANSI save differ"

# A bad paper: the same message naming the file and line, the same status, no page.
for side in linux windows; do
  printf '1.37 + 4 = ?\n\n3.1 + 1 = ?\n\n' >"$scratch/$side/错的.txt"
done
set +e
(cd "$scratch/linux" && "$linux_program" 错的.txt >bad-out 2>bad-err)
linux_status=$?
(cd "$scratch/windows" && "$wine_run" "$windows_program" 错的.txt >bad-out 2>bad-err)
windows_status=$?
set -e
[ "$linux_status" -eq 1 ] || fail_later "Linux status $linux_status for a bad paper"
[ "$windows_status" -eq "$linux_status" ] || fail_later "Windows status $windows_status for a bad paper"
grep -q '^mathpaper-print: 错的.txt:3: ' "$scratch/windows/bad-err" ||
  fail_later "the Windows message does not name the file and line: $(cat "$scratch/windows/bad-err")"
cmp "$scratch/linux/bad-err" "$scratch/windows/bad-err" || fail_later "the messages for a bad paper differ"
[ ! -e "$scratch/windows/错的.html" ] || fail_later "a page was written for a bad paper"

finish_checks "the Windows pages and messages are the Linux program's"
