#!/usr/bin/env bash
# mathpaper-print.exe --open of a Word document where no program is set for .docx, as on a
# Windows without Word or WPS (this build's wine prefix, from which any .docx class is removed
# first): the shell refuses with its error 31 (SE_ERR_NOASSOC). The document is kept, and the
# message tells once, in words, that it was written, why it did not open and how to open it.
#   open_unassociated.sh WINE_RUN WINDOWS_PROGRAM
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/shell-checks.sh
source "$(dirname "$0")/../support/shell-checks.sh"
wine_run=$1
program=$2

scratch=$(mktemp -d)
at_exit rm -rf "$scratch"

"$wine_run" reg delete 'HKCR\.docx' /f >/dev/null 2>&1 || true
printf '1.37 + 4 = ?\n\n' >"$scratch/a.txt"
status=0
(cd "$scratch" && "$wine_run" "$program" --open --format docx a.txt >out 2>err) || status=$?
[ "$status" = 1 ] || fail_later "status $status, not 1"
[ -s "$scratch/a.docx" ] || fail_later "the document was not kept: $(ls "$scratch")"
expected="mathpaper-print: Word 文档已写好，但没能打开它：系统里没有设定打开这类文件的程序（错误 31）。
mathpaper-print: 请在文件夹里双击这个文件打开它：a.docx"
[ "$(cat "$scratch/err")" = "$expected" ] || fail_later "it said '$(cat "$scratch/err")', not '$expected'"

finish_checks "the shell's refusal was told in words and the document kept"
