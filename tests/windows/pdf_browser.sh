#!/usr/bin/env bash
# mathpaper-print.exe --format pdf under wine, with the tests' stand-in as the browser: found
# through Edge's App Paths entry in the registry, then in Chrome's install folder, started with
# the page of the papers and the printing options, its PDF published; a browser that prints
# nothing, and none at all, fail with a message in Chinese and leave nothing.
#   pdf_browser.sh WINE_RUN PRINT_PROGRAM STAND_IN
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/shell-checks.sh
source "$(dirname "$0")/../support/shell-checks.sh"
wine_run=$1
program=$2
stand_in=$3

scratch=$(mktemp -d)
app_paths='HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\msedge.exe'
cleanup() {
  "$wine_run" reg delete "$app_paths" /f >/dev/null 2>&1 || true
  rm -rf "$chrome_folder" "$scratch"
}
windows_name() { "$wine_run" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unix_name() { "$wine_run" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

local_app_data=$("$wine_run" cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
chrome_folder=$(unix_name "$local_app_data\\Google\\Chrome\\Application")
trap cleanup EXIT

mkdir -p "$scratch/edge" "$scratch/work"
cp "$stand_in" "$scratch/edge/msedge.exe"
printf '1.37 + 4 = ?\n\n2.√(16 + 9) = ?\n\n3.5 / (3 - 3) = ?\n\n' >"$scratch/work/试卷.txt"
(cd "$scratch/work" && "$wine_run" "$program" --answers 试卷.txt >/dev/null) || fail_later "no HTML page"

# Run in the folder of the papers, as $1 says the stand-in should work (empty: print).
print_pdf() {
  rm -f "$scratch/work/stand-in-arguments.txt" "$scratch/work/stand-in-page.html"
  (cd "$scratch/work" && MATHPAPER_STAND_IN=$1 "$wine_run" "$program" --answers --force --format pdf \
    试卷.txt >"$scratch/out" 2>"$scratch/err")
}

"$wine_run" reg add "$app_paths" /ve /d "$(windows_name "$scratch/edge/msedge.exe")" /f >/dev/null
print_pdf "" || fail_later "status $? through App Paths: $(cat "$scratch/err")"
[ "$(head -c 8 "$scratch/work/试卷（含答案）.pdf" 2>/dev/null)" = "%PDF-1.4" ] || fail_later "no PDF published"
arguments=$(tr -d '\r' <"$scratch/work/stand-in-arguments.txt" 2>/dev/null || true)
for option in --headless --no-pdf-header-footer --no-first-run; do
  grep -qx -- "$option" <<<"$arguments" || fail_later "the browser was not given $option: $arguments"
done
grep -q '^--print-to-pdf=.*\\page\.pdf$' <<<"$arguments" || fail_later "no --print-to-pdf: $arguments"
grep -q '^file:///[A-Za-z]:/.*/page\.html$' <<<"$arguments" || fail_later "no file: URL of the page: $arguments"
cmp "$scratch/work/stand-in-page.html" "$scratch/work/试卷（含答案）.html" ||
  fail_later "the browser was not given the HTML page of the papers"
folder=$(unix_name "$(sed -n 's/^--print-to-pdf=\(.*\)\\page\.pdf$/\1/p' <<<"$arguments")")
[ -n "$folder" ] && [ ! -e "$folder" ] || fail_later "the browser's folder $folder was left behind"

rm -f "$scratch/work/试卷（含答案）.pdf"
if print_pdf fail; then
  fail_later "a browser that printed nothing gave status 0"
fi
grep -q '没有印出 PDF（退出状态 3）' "$scratch/err" || fail_later "no message for a failed print: $(cat "$scratch/err")"
[ ! -e "$scratch/work/试卷（含答案）.pdf" ] || fail_later "a PDF was published though the browser printed none"

# Without the registry entry, Chrome in its install folder.
"$wine_run" reg delete "$app_paths" /f >/dev/null
mkdir -p "$chrome_folder"
cp "$stand_in" "$chrome_folder/chrome.exe"
print_pdf "" || fail_later "status $? with Chrome in its folder: $(cat "$scratch/err")"
[ -s "$scratch/work/试卷（含答案）.pdf" ] || fail_later "no PDF through Chrome's install folder"

rm -rf "$chrome_folder" "$scratch/work/试卷（含答案）.pdf"
if print_pdf ""; then
  fail_later "status 0 without a browser"
fi
grep -q '找不到能生成 PDF 的浏览器（找过 Microsoft Edge、Google Chrome）' "$scratch/err" ||
  fail_later "no message naming the browsers: $(cat "$scratch/err")"
grep -q -- '--format html' "$scratch/err" || fail_later "the message does not offer the HTML page"
[ ! -e "$scratch/work/试卷（含答案）.pdf" ] || fail_later "a PDF was published without a browser"

finish_checks
