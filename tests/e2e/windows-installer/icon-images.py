#!/usr/bin/env python3
"""icon-images.py RESOURCES.res ICON.ico

Checks that every image of the icon file is among the icon resources (RT_ICON) of a compiled
resource file, as `windres -i PROGRAM.exe -O res` writes a program's resources: the program
shows that icon. Prints what is missing and fails when any image is.
"""
import struct
import sys

RT_ICON = 3


def ico_images(data):
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1 or count == 0:
        raise ValueError("not an icon file")
    images = []
    for index in range(count):
        width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        images.append(("%dx%d" % (width or 256, height or 256), data[offset:offset + size]))
    return images


def name_or_id(data, offset):
    """A resource header's type or name: (value, offset after it)."""
    if struct.unpack_from("<H", data, offset)[0] == 0xFFFF:
        return struct.unpack_from("<H", data, offset + 2)[0], offset + 4
    end = offset
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def resources(data):
    offset = 0
    while offset + 8 <= len(data):
        data_size, header_size = struct.unpack_from("<II", data, offset)
        kind, _ = name_or_id(data, offset + 8)
        start = offset + header_size
        yield kind, data[start:start + data_size]
        offset = (start + data_size + 3) & ~3


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as file:
        icons = [body for kind, body in resources(file.read()) if kind == RT_ICON]
    with open(sys.argv[2], "rb") as file:
        images = ico_images(file.read())
    missing = [size for size, body in images if body not in icons]
    if missing:
        sys.exit("images of %s missing: %s (%d icon resources)" % (sys.argv[2], ", ".join(missing), len(icons)))
    print("%d images of the icon found" % len(images))


if __name__ == "__main__":
    main()
