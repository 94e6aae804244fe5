"""Walks the running program's accessibility tree as a screen reader does (over AT-SPI) and
checks what the help road offers: the bar's buttons by their captions, the Help button's press
action, the help page's five links by their texts with role link and a press action, and what
pressing two of them does, that Tab from the page reaches a link, and the close icon as a named
button. Exits 1 with the reason on the first thing that is not as it should."""

import argparse
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi

BAR_BUTTONS = ["Start", "To Last Page", "Back", "Next", "Finish", "Cancel", "Help"]
# The bar of the welcome page when the machine is online.
WELCOME_BUTTONS = {"Next", "Cancel", "Help"}
CLOSE_ICON = "Terminate the application"
HELP_BUTTONS = {"Back", "Cancel"}
# The links of the shipped English help text, in their order.
HELP_LINKS = [
    "Information about the encryption technique used in documents obtained from Quorvane",
    'Read the FAQ (Frequently Asked Questions) about the "Kelvaro" application',
    'Read the FAQ (Frequently Asked Questions) about the "FileOpen" application',
    "Visit our company web site",
    "Program version information",
]
ABOUT_TITLE = "About the program"


class Failure(Exception):
    pass


def log(message):
    print(f"[screen-reader] {message}", file=sys.stderr, flush=True)


def wait_for(what, seconds, probe):
    """Calls probe until it returns something true and returns that; fails after seconds."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            found = probe()
        except Exception as error:  # an object that went away while it was read
            found = None
            last_error = error
        else:
            last_error = None
        if found:
            return found
        if time.monotonic() >= deadline:
            raise Failure(f"waited {seconds} s for {what}" +
                          (f" (last error: {last_error})" if last_error else ""))
        time.sleep(0.2)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i).lower() for i in range(action.nActions)]


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            action.doAction(i)
            return
    raise Failure(f"{node.getRoleName()} \"{node.name}\" has no press action")


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            # Read every answer afresh: this script runs no event loop that would keep a
            # cache up to date.
            Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
            return app
    return None


def bar_buttons(app):
    """The bar's buttons by name; fails when a caption is missing or stands twice."""
    buttons = {}
    for node in walk(app):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name in BAR_BUTTONS:
            if node.name in buttons:
                raise Failure(f"two buttons named \"{node.name}\"")
            buttons[node.name] = node
    return buttons if len(buttons) == len(BAR_BUTTONS) else None


def shown_bar(buttons):
    return {name for name, node in buttons.items() if showing(node)}


def help_links(app):
    """The links a screen reader finds showing, by name."""
    return {node.name: node for node in walk(app)
            if node.getRole() == pyatspi.ROLE_LINK and showing(node)}


def all_help_links(app):
    found = help_links(app)
    return found if set(HELP_LINKS) <= set(found) else None


def about_box(app):
    for node in walk(app):
        if node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW) \
                and node.name == ABOUT_TITLE and showing(node):
            return node
    return None


def read_lines(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def check(pid, opened, drm_link):
    app = wait_for("the program on the accessibility bus", 60, lambda: find_application(pid))
    log(f"application \"{app.name}\"")

    buttons = wait_for("the seven bar buttons by their captions", 30, lambda: bar_buttons(app))
    wait_for(f"the welcome page's buttons {sorted(WELCOME_BUTTONS)}", 30,
             lambda: shown_bar(buttons) == WELCOME_BUTTONS)
    for name in WELCOME_BUTTONS:
        if "press" not in action_names(buttons[name]):
            raise Failure(f"button \"{name}\" has no press action")

    press(buttons["Help"])
    wait_for(f"the help page's buttons {sorted(HELP_BUTTONS)}", 30,
             lambda: shown_bar(buttons) == HELP_BUTTONS)
    links = wait_for("the five help links", 30, lambda: all_help_links(app))
    parent = links[HELP_LINKS[0]].parent
    for index, text in enumerate(HELP_LINKS):
        link = links[text]
        if "press" not in action_names(link):
            raise Failure(f"link \"{text}\" has no press action")
        # One label holds them, in the order of the text.
        if link.parent != parent or link.getIndexInParent() != index:
            raise Failure(f"link \"{text}\" is not child {index} of the help text")
    log(f"five links under {parent.getRoleName()} \"{parent.name[:40]}...\"")

    # The first link hands its page to the desktop, as a click does.
    press(links[HELP_LINKS[0]])
    wait_for(f"{drm_link} handed to the desktop", 20, lambda: read_lines(opened) == [drm_link])

    # The last link opens the about box; any character key closes it again.
    press(links[HELP_LINKS[4]])
    wait_for("the about box", 20, lambda: about_box(app))
    window = wait_for("the about box's window", 20, lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{ABOUT_TITLE}$"],
        capture_output=True, text=True).stdout.split())[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True)
    subprocess.run(["xdotool", "key", "space"], check=True)
    wait_for("the about box to close", 20, lambda: about_box(app) is None)
    if shown_bar(buttons) != HELP_BUTTONS or not all_help_links(app):
        raise Failure("the help page is not as it was after the about box closed")
    if read_lines(opened) != [drm_link]:
        raise Failure(f"handed to the desktop: {read_lines(opened)}")

    # The keyboard alone: Tab from the page reaches the first link, a screen reader hears it.
    main_window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                 capture_output=True, text=True).stdout.split()
    if main_window:
        subprocess.run(["xdotool", "windowfocus", "--sync", main_window[0]], capture_output=True)

    def focused_link():
        for text, link in all_help_links(app).items():
            if link.getState().contains(pyatspi.STATE_FOCUSED):
                return text
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        return None
    reached = wait_for("a help link by Tab", 20, focused_link)
    log(f"Tab reaches \"{reached[:40]}...\"")

    # The close icon is a button a screen reader names and presses.
    close = [node for node in walk(app) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON
             and node.name == CLOSE_ICON]
    if len(close) != 1 or "press" not in action_names(close[0]):
        raise Failure(f"no button \"{CLOSE_ICON}\" with a press action")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--opened", required=True, help="where the recording xdg-open writes")
    parser.add_argument("--drm-link", required=True)
    args = parser.parse_args()
    try:
        check(args.pid, args.opened, args.drm_link)
    except Failure as failure:
        log(f"FAIL: {failure}")
        return 1
    log("the tree is as a screen reader needs it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
