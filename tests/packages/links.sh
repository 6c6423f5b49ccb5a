#!/usr/bin/env bash
# Checks the links between the project's Markdown documents:
#   tests/packages/links.sh [source directory, default the one of this script]
# Every relative link and picture of every tracked .md file (the README, HACKING.md, docs/ and
# the others) must name a file or folder that exists, and every
# "#anchor", of the same page or of another .md file, a heading of that page, made into an
# anchor as GitHub makes it (lower case, without punctuation, blanks as "-", "-1" after a second
# heading of the same words). Links into the web are not followed; text in code is no link.
set -euo pipefail
root=${1:-$(dirname "$0")/../..}
cd "$root"
source tests/support/shell-checks.sh

command -v python3 >/dev/null || skip_test "python3 is missing (Debian package python3)"

python3 - <<'EOF' || fail_now "links that lead nowhere (above)"
import os
import re
import subprocess
import sys
import urllib.parse

FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
# The target of a link or picture, whose text may begin on an earlier line.
INLINE_LINK = re.compile(r"\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s*\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")


def prose_lines(path):
    """The lines of `path` outside fenced code, with their numbers."""
    inside = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if FENCE.match(line):
                inside = not inside
                continue
            if not inside:
                yield number, line.rstrip("\n")


def anchor_of(heading):
    """The anchor GitHub gives a heading: its text without markup and punctuation."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = text.lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path not in cache:
        found, seen = set(), {}
        for _, line in prose_lines(path):
            match = HEADING.match(line)
            if not match:
                continue
            anchor = anchor_of(match.group(2))
            count = seen.get(anchor, 0)
            seen[anchor] = count + 1
            found.add(anchor if count == 0 else f"{anchor}-{count}")
        cache[path] = found
    return cache[path]


def documents():
    """The tracked .md files: what a clone has, not what a build or a test left."""
    listed = subprocess.run(["git", "ls-files", "-z", "*.md"], check=True,
                            stdout=subprocess.PIPE).stdout.decode("utf-8")
    return sorted(name for name in listed.split("\0") if name)


faults = 0
checked = 0
for document in documents():
    for number, line in prose_lines(document):
        line = re.sub(r"`[^`]*`", "", line)
        targets = INLINE_LINK.findall(line)
        reference = REFERENCE.match(line)
        if reference:
            targets.append(reference.group(1))
        for target in targets:
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue  # https:, mailto:
            checked += 1
            path, _, anchor = target.partition("#")
            path = urllib.parse.unquote(path)
            named = os.path.normpath(os.path.join(os.path.dirname(document), path)) if path else document
            where = f"{document}:{number}: {target}"
            if not os.path.exists(named):
                print(f"{where}: no file {named}", file=sys.stderr)
                faults += 1
            elif anchor and not named.endswith(".md"):
                print(f"{where}: an anchor into {named}, which is no Markdown page", file=sys.stderr)
                faults += 1
            elif anchor and urllib.parse.unquote(anchor) not in anchors(named):
                print(f"{where}: {named} has no heading #{anchor}", file=sys.stderr)
                faults += 1

if checked == 0:
    print("no relative link found in any .md file", file=sys.stderr)
    faults += 1
print(f"{checked} relative links checked")
sys.exit(1 if faults else 0)
EOF
finish_checks "every relative link of the Markdown documents leads to a file and a heading"
