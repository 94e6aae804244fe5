#!/usr/bin/env python3
"""The catalogue check finds each fault it is for, in a small catalogue that holds just that
fault, and passes a sound one."""
import importlib.util
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check_catalogue",
                                              os.path.join(here, "check-catalogue.py"))
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)

MESSAGE = """    <message>
        <source>{source}</source>
        {translation}
    </message>
"""


def catalogue(*contexts):
    text = '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="da_DK">\n'
    for name, messages in contexts:
        text += f"<context>\n    <name>{name}</name>\n"
        for source, translation in messages:
            text += MESSAGE.format(source=source, translation=translation)
        text += "</context>\n"
    return text + "</TS>\n"


def plain(text, kind=None):
    attribute = f' type="{kind}"' if kind else ""
    return f"<translation{attribute}>{text}</translation>"


# (case, catalogue, the fault's words the report must hold; None: no fault)
CASES = [
    ("sound", catalogue(("WizardControl", [("&amp;Next", plain("&amp;Næste")),
                                           ("&amp;Back", plain("&amp;Tilbage")),
                                           ("Cancel", plain("Annuller"))]),
                        ("PageError", [("Error %1", plain("Fejl %1"))]),
                        ("Counts", [("%n document(s)", '<translation><numerusform>%n dokument'
                                     '</numerusform><numerusform>%n dokumenter</numerusform>'
                                     '</translation>')])), None),
    ("unfinished", catalogue(("PageWelcome", [("Welcome", plain("Velkommen", "unfinished"))])),
     "unfinished"),
    ("vanished", catalogue(("PageWelcome", [("Welcome", plain("Velkommen", "vanished"))])),
     "vanished"),
    ("obsolete", catalogue(("PageWelcome", [("Welcome", plain("Velkommen", "obsolete"))])),
     "obsolete"),
    ("missing", catalogue(("PageWelcome", [("Welcome", plain(""))])), "empty translation"),
    ("no translation element", catalogue(("PageWelcome", [("Welcome", "")])),
     "no translation"),
    ("place-holder lost", catalogue(("PageError", [("Error %1", plain("Fejl"))])),
     "place-holders"),
    ("place-holder renumbered", catalogue(("PageError", [("%1 of %2", plain("%1 af %3"))])),
     "place-holders"),
    ("numerus place-holder lost", catalogue(("Counts", [("%n document(s)", '<translation>'
                                            '<numerusform>%n dokument</numerusform>'
                                            '<numerusform>dokumenter</numerusform>'
                                            '</translation>')])), "place-holders"),
    ("accelerator added", catalogue(("WizardControl", [("Cancel", plain("&amp;Annuller"))])),
     "accelerator(s)"),
    ("accelerator lost", catalogue(("WizardControl", [("&amp;Next", plain("Næste"))])),
     "accelerator(s)"),
    ("accelerator repeated", catalogue(("WizardControl", [("&amp;Next", plain("&amp;Næste")),
                                                          ("&amp;Finish",
                                                           plain("&amp;næsten færdig"))])),
     "also the one of"),
    ("ampersands are no accelerator", catalogue(("PageHelp", [("Help &amp; Information",
                                                               plain("Hjælp &amp;&amp; info"))])),
     None),
]


def main():
    failures = 0
    scratch = os.environ.get("KELVARO_SCRATCH_DIR") or here
    for name, text, expected in CASES:
        path = os.path.join(scratch, "catalogue-under-check.ts")
        try:
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
            faults = checker.check(path)
        finally:
            if os.path.exists(path):
                os.remove(path)
        if expected is None and faults:
            print(f"{name}: a sound catalogue was reported: {faults}")
            failures += 1
        elif expected is not None and not any(expected in fault for fault in faults):
            print(f"{name}: the fault was not found (expected {expected!r}, got {faults})")
            failures += 1
        else:
            print(f"{name}: as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
