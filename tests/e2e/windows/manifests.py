#!/usr/bin/python3
"""manifests.py program|installer FILE.exe...

Reads each Windows program's application manifest back from its file (resource type 24, id 1,
with Debian's python3-pefile) and checks what it declares: the common controls 6, asInvoker,
Windows 10 and 11 as supported, long paths, and the DPI awareness (per-monitor V2 for the
programs; the setup program's own, NSIS's dpiAware). Exits 1 naming what is missing."""

import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_MANIFEST = 24
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def manifests(path):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    found = []
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in resources.entries if resources else []:
        if kind.id != RT_MANIFEST:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                found.append((name.id, pe.get_data(data.OffsetToData, data.Size)))
    return found


def local(tag):
    return tag.rsplit("}", 1)[-1]


def elements(root, name):
    return [e for e in root.iter() if local(e.tag) == name]


def problems(kind, path):
    found = manifests(path)
    if len(found) != 1 or found[0][0] != 1:
        return ["%d manifest resources (ids %s), not one with id 1" %
                (len(found), [i for i, _ in found])]
    root = ElementTree.fromstring(found[0][1])
    missing = []

    controls = [e for e in elements(root, "assemblyIdentity")
                if e.get("name") == "Microsoft.Windows.Common-Controls"]
    if not any(e.get("version") == "6.0.0.0" and
               e.get("publicKeyToken", "").lower() == "6595b64144ccf1df" for e in controls):
        missing.append("the common controls 6 dependency")
    if [e.get("level") for e in elements(root, "requestedExecutionLevel")] != ["asInvoker"]:
        missing.append("asInvoker")
    if WINDOWS_10 not in [e.get("Id", "").lower() for e in elements(root, "supportedOS")]:
        missing.append("supportedOS Windows 10/11")
    if [(e.text or "").strip().lower() for e in elements(root, "longPathAware")] != ["true"]:
        missing.append("longPathAware true")
    dpi_aware = [(e.text or "").strip().lower() for e in elements(root, "dpiAware")]
    awareness = [(e.text or "").strip().lower() for e in elements(root, "dpiAwareness")]
    if kind == "program":
        if not awareness or awareness[0].split(",")[0].strip() != "permonitorv2":
            missing.append("dpiAwareness PerMonitorV2 (it is %s)" % awareness)
        if dpi_aware != ["true/pm"]:
            missing.append("dpiAware true/pm for systems before per-monitor V2 (it is %s)"
                           % dpi_aware)
    elif dpi_aware != ["true"]:
        missing.append("dpiAware true (it is %s)" % dpi_aware)
    return missing


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("program", "installer"):
        print(__doc__, file=sys.stderr)
        return 2
    failed = False
    for path in sys.argv[2:]:
        missing = problems(sys.argv[1], path)
        if missing:
            failed = True
            print("%s: %s" % (path, "; ".join(missing)), file=sys.stderr)
        else:
            print("%s: declares all it needs" % path)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
