#!/usr/bin/env bash
# Compares two builds of mathpaper-print byte for byte: run on the same papers with the same
# command lines, they must write the same HTML pages and Word documents, the same standard output
# and standard error, and end with the same exit status. For a change that must not alter what
# the program writes (a re-cut of its code, a faster engine), run against a build of the commit
# before it:
#
#   tests/print/compare_builds.sh OLD_PROGRAM NEW_PROGRAM PAPERS...
#
# PAPERS are folders of paper files or paper files. Each is printed whole and, for a folder, each
# of its .txt files alone, in both formats, as sheets, with keys, as keys only, with * and /, and
# with a title and a level of the teacher's; then a few command lines that fail (a missing file,
# files that are no paper, a wrong option) compare the messages. PDFs are not compared: the
# browser that prints them stamps each with its own time. Prints one line per difference and
# ends with status 1 when there is any.
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 OLD_PROGRAM NEW_PROGRAM PAPERS..." >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
shift 2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Both programs run in folders of the same name, on copies at the same relative names, so that
# every name in what they write and say is the same for both.
mkdir -p "$scratch/old/run" "$scratch/new/run"

inputs=()
for papers in "$@"; do
  name=in$((${#inputs[@]} + 1))
  for side in old new; do
    cp -r "$papers" "$scratch/$side/run/$name"
  done
  inputs+=("$name")
  if [ -d "$papers" ]; then
    while IFS= read -r file; do
      inputs+=("$name/$file")
    done < <(cd "$papers" && find . -maxdepth 1 -name '*.txt' -printf '%P\n' | sort)
  fi
done

differences=0
runs=0

# Runs both programs with the arguments given and compares all they leave: the document
# written to -o (named by the first argument), the standard output and error, the status.
compare() {
  local output=$1
  shift
  runs=$((runs + 1))
  for side in old new; do
    local program=$old
    [ $side = new ] && program=$new
    rm -f "$scratch/$side/run/$output"
    (cd "$scratch/$side/run" && "$program" "$@" >"$scratch/$side/stdout" 2>"$scratch/$side/stderr"
      echo $? >"$scratch/$side/status") || true
  done
  for part in stdout stderr status; do
    if ! cmp -s "$scratch/old/$part" "$scratch/new/$part"; then
      echo "differs: $part of: $*"
      differences=$((differences + 1))
    fi
  done
  if [ -e "$scratch/old/run/$output" ] || [ -e "$scratch/new/run/$output" ]; then
    if ! cmp -s "$scratch/old/run/$output" "$scratch/new/run/$output"; then
      echo "differs: $output of: $*"
      differences=$((differences + 1))
    fi
  fi
}

for input in "${inputs[@]}"; do
  for format in html docx; do
    out=out.$format
    compare $out -o $out --force "$input"
    compare $out -o $out --force --answers "$input"
    compare $out -o $out --force --key-only "$input"
    compare $out -o $out --force --answers --ascii "$input"
    compare $out -o $out --force --answers --title "期中 <测验> & “复习”" --level 高中 "$input"
  done
done

# What fails, and how it is told.
printf '1.1 + 1 = ?\n3.2 = ?\n' >"$scratch/old/run/numbered.txt"
printf '\0\1\2\3binary' >"$scratch/old/run/binary.txt"
: >"$scratch/old/run/empty.txt"
cp "$scratch/old/run/"{numbered,binary,empty}.txt "$scratch/new/run/"
compare out.html -o out.html --force numbered.txt
compare out.html -o out.html --force binary.txt
compare out.html -o out.html --force empty.txt
compare out.html -o out.html --force missing.txt
compare out.html -o out.html --format odt "${inputs[0]}"
compare out.html -o out.docx --format html "${inputs[0]}"
compare out.html --level 大学 "${inputs[0]}"
compare out.html --help
compare out.html --version
compare out.html -o - --answers "${inputs[0]}"

echo "$runs command lines compared, $differences differences"
[ $differences -eq 0 ]
