#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) starts, one field a line: the target, the arguments and
the working folder, as Explorer would use them, and its description, which Explorer shows as
its tooltip. Reads the file format of shell links
(a header, the target's ID list, the link info with the target's path, then the counted
strings), so that a test sees the shortcut itself rather than what a desktop made of it.
    read_lnk.py SHORTCUT.lnk"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
STRINGS = ((0x4, "name"), (0x8, "relative"), (0x10, "workdir"), (0x20, "args"), (0x40, "icon"))


def read(path):
    data = open(path, "rb").read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header = struct.unpack_from("<II", data, at)
        if header >= 0x24:  # the target's path in UTF-16 too
            start = at + struct.unpack_from("<I", data, at + 28)[0]
            end = start
            while data[end:end + 2] != b"\0\0":
                end += 2
            target = data[start:end].decode("utf-16-le")
        else:
            start = at + struct.unpack_from("<I", data, at + 16)[0]
            target = data[start:data.index(b"\0", start)].decode("latin-1")
        at += size
    fields = {}
    for bit, name in STRINGS:
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            width = 2 if flags & IS_UNICODE else 1
            raw = data[at:at + width * count]
            at += width * count
            fields[name] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
    return target, fields.get("args", ""), fields.get("workdir", ""), fields.get("name", "")


if __name__ == "__main__":
    sys.stdout.write("\n".join(read(sys.argv[1])) + "\n")
