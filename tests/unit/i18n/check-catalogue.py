#!/usr/bin/env python3
"""Checks that a catalogue (.ts) translates every text it holds, and translates it so that the
program can use it: the same place-holders as the source, an accelerator exactly where the
source has one, and no accelerator letter twice where the texts are seen together.

usage: check-catalogue.py CATALOGUE.ts
Prints every fault found, one a line, and ends with status 1 when there is any.
"""
import re
import sys
import xml.etree.ElementTree as ET

# %1 to %99, with or without L (localised numbers), and %n / %Ln (numerus forms).
PLACE_HOLDER = re.compile(r"%L?(?:[1-9][0-9]?|n)")


def place_holders(text):
    return sorted(PLACE_HOLDER.findall(text))


def accelerators(text):
    """The accelerator letters of a text: an "&" before a letter or digit ("&&" is an "&")."""
    found = []
    i = 0
    while i < len(text) - 1:
        if text[i] == "&":
            following = text[i + 1]
            if following == "&":
                i += 2
                continue
            if following.isalnum():
                found.append(following.lower())
        i += 1
    return found


def texts_of(message):
    """The translation's texts: one, or one per numerus form."""
    translation = message.find("translation")
    if translation is None:
        return None, []
    forms = translation.findall("numerusform")
    if forms:
        return translation, [form.text or "" for form in forms]
    return translation, [translation.text or ""]


def check(path):
    faults = []
    tree = ET.parse(path)
    # The accelerators of each context, which one window part shows together; a page's own
    # texts are seen with the bar's buttons.
    keys = {}
    for context in tree.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            where = f"{name}: {source!r}"
            translation, texts = texts_of(message)
            kind = translation.get("type") if translation is not None else None
            if translation is None or kind in ("unfinished", "vanished", "obsolete"):
                faults.append(f"{where}: {kind or 'no translation'}")
                continue
            if not any(texts) or any(not text for text in texts):
                faults.append(f"{where}: empty translation")
                continue
            for text in texts:
                if place_holders(text) != place_holders(source):
                    faults.append(f"{where}: place-holders {place_holders(text)} in "
                                  f"{text!r}, the source has {place_holders(source)}")
                if len(accelerators(text)) != len(accelerators(source)):
                    faults.append(f"{where}: {text!r} has {len(accelerators(text))} "
                                  f"accelerator(s), the source {len(accelerators(source))}")
                for key in accelerators(text):
                    keys.setdefault(name, []).append((key, text))
    scopes = {name: [name] for name in keys}
    for name in keys:
        if name.startswith("Page"):
            scopes[name] = [name, "WizardControl"]
    for scope, contexts in scopes.items():
        seen = {}
        for context in contexts:
            for key, text in keys.get(context, []):
                if key in seen and seen[key] != text:
                    faults.append(f"{scope}: the accelerator {key!r} of {text!r} is also "
                                  f"the one of {seen[key]!r}")
                seen.setdefault(key, text)
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        faults = check(sys.argv[1])
    except (OSError, ET.ParseError) as error:
        print(f"{sys.argv[1]}: cannot be read: {error}", file=sys.stderr)
        return 1
    for fault in faults:
        print(fault)
    if faults:
        print(f"{sys.argv[1]}: {len(faults)} fault(s)")
        return 1
    print(f"{sys.argv[1]}: complete")
    return 0


if __name__ == "__main__":
    sys.exit(main())
