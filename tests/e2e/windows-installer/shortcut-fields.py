#!/usr/bin/env python3
"""shortcut-fields.py FILE.lnk

Prints a Windows shortcut's target, working folder, arguments and icon, one "name=value" line
each, as the shell link format stores them: the target from the link information's local base
path (and common path suffix), the others from the string data.
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def c_string(data, offset, wide):
    if wide:
        end = offset
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[offset:end].decode("utf-16-le")
    return data[offset:data.index(b"\0", offset)].decode("latin-1")


def fields(data):
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C or data[4:20] != LINK_CLSID:
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    icon_index = struct.unpack_from("<i", data, 56)[0]
    offset = 0x4C
    if flags & HAS_ID_LIST:
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        info = data[offset:offset + struct.unpack_from("<I", data, offset)[0]]
        header_size, info_flags = struct.unpack_from("<II", info, 4)
        base, suffix = struct.unpack_from("<I", info, 16)[0], struct.unpack_from("<I", info, 24)[0]
        if header_size >= 0x24:
            wide_base, wide_suffix = struct.unpack_from("<II", info, 28)
            if info_flags & 1 and wide_base:
                target = c_string(info, wide_base, True) + c_string(info, wide_suffix, True)
        if not target and info_flags & 1:
            target = c_string(info, base, False) + c_string(info, suffix, False)
        offset += len(info)
    wide = bool(flags & IS_UNICODE)
    strings = {}
    for flag, name in ((HAS_NAME, "comment"), (HAS_RELATIVE_PATH, "relative"),
                       (HAS_WORKING_DIR, "workdir"), (HAS_ARGUMENTS, "arguments"),
                       (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, offset)[0]
            size = count * (2 if wide else 1)
            raw = data[offset + 2:offset + 2 + size]
            # Some writers count the terminating null too.
            strings[name] = (raw.decode("utf-16-le") if wide else raw.decode("latin-1")).rstrip("\0")
            offset += 2 + size
    return [("target", target), ("workdir", strings.get("workdir", "")),
            ("arguments", strings.get("arguments", "")),
            ("icon", "%s,%d" % (strings.get("icon", ""), icon_index)),
            ("comment", strings.get("comment", ""))]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as file:
        for name, value in fields(file.read()):
            print("%s=%s" % (name, value))


if __name__ == "__main__":
    main()
