#!/usr/bin/python3
"""The suite's programs read as a screen reader reads them, through the accessibility bus.

Run inside a D-Bus session of its own, on an X server with a window manager. Starts the
accessibility bus, then the programs of an installed home folder, reads each program's tree
of accessible objects and checks what a blind user depends on: every control one can act on
that shows has a name, a program's window is a frame, the editor's text and caret read back
after typing, the open dialog is a named dialog, and the file list's marks read as selected.

Prints one "PASS name" or "FAIL name: detail" line per check and ends with 1 when any failed.
Waits poll the tree until a deadline: the bus gives no event for "the program is ready".
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi

DEADLINE = 20.0

# What a user acts on: each of these must carry a name when it shows.
INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER,
}
WINDOWS = {pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW}

failures = 0


def report(name, ok, detail=""):
    global failures
    if ok:
        print("PASS " + name, flush=True)
    else:
        failures += 1
        print("FAIL %s: %s" % (name, detail), flush=True)


def wait_for(what, deadline=DEADLINE):
    """The first true result of `what`, polled until the deadline; None when none came."""
    end = time.monotonic() + deadline
    while True:
        try:
            result = what()
        except Exception:  # an object went away while it was read: read again
            result = None
        if result or time.monotonic() > end:
            return result
        time.sleep(0.05)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            # States and texts are read from the program each time, never from the reader's
            # own copy, which follows only the events it listens for.
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    return None


def shown_windows(app):
    return [w for w in app if w is not None and w.getRole() in WINDOWS and showing(w)]


def walk(node, path=()):
    """Every showing object below `node`, with the path of roles and names that leads to it."""
    for child in node:
        if child is None or not showing(child):
            continue
        here = path + ("%s '%s'" % (child.getRoleName(), child.name),)
        yield child, here
        yield from walk(child, here)


def nameless(window):
    return [" > ".join(path) for node, path in walk(window)
            if node.getRole() in INTERACTIVE and not node.name.strip()]


def find(window, role, test=lambda node: True):
    for node, _ in walk(window):
        if node.getRole() == role and test(node):
            return node
    return None


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True).stdout.split()


def activate(pid, title):
    """Activates the program's window of that title, as a click on it would."""
    def window():
        for candidate in xdotool("search", "--onlyvisible", "--pid", str(pid)):
            name = subprocess.run(["xdotool", "getwindowname", candidate], capture_output=True, text=True).stdout
            if name.rstrip("\n") == title:
                return candidate
        return None
    found = wait_for(window)
    if found:
        xdotool("windowactivate", "--sync", found)


class Program:
    def __init__(self, name, executable, arguments=()):
        self.name = name
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        self.process = subprocess.Popen([os.path.join(HOME, executable), *arguments], env=env, cwd=HOME,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.app = None

    def window(self):
        """The program's first window, once the reader sees it."""
        if not self.app:
            self.app = wait_for(lambda: application_of(self.process.pid))
        if not self.app:
            return None
        windows = wait_for(lambda: shown_windows(self.app))
        return windows[0] if windows else None

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def check_window(program, window, role=pyatspi.ROLE_FRAME):
    report("%s.WindowIsA%s" % (program.name, "Frame" if role == pyatspi.ROLE_FRAME else "Dialog"),
           window.getRole() == role, "'%s' reads as %s" % (window.name, window.getRoleName()))
    missing = nameless(window)
    report("%s.EveryControlHasAName" % program.name, not missing, "nameless: " + "; ".join(missing))


def check_editor(program, window):
    def text_view():
        return find(window, pyatspi.ROLE_TEXT, lambda n: n.getState().contains(pyatspi.STATE_MULTI_LINE))
    view = wait_for(text_view)
    if not view:
        report("editor.TextReadsBack", False, "no multi-line text in the window")
        return
    activate(program.process.pid, window.name)
    typed = "Hello reader"
    subprocess.run(["xdotool", "type", "--delay", "20", typed])
    text = view.queryText()
    got = wait_for(lambda: text.getText(0, -1) == typed and text.caretOffset == len(typed))
    report("editor.TextAndCaretReadBack", got,
           "text %r, caret %d" % (text.getText(0, -1), text.caretOffset))
    subprocess.run(["xdotool", "key", "Home"])
    got = wait_for(lambda: text.caretOffset == 0)
    report("editor.MovedCaretReadsBack", got, "caret %d after Home" % text.caretOffset)
    # The open dialog, as the user opens it.
    subprocess.run(["xdotool", "key", "ctrl+o"])
    dialog = wait_for(lambda: [w for w in shown_windows(program.app) if w.getRole() == pyatspi.ROLE_DIALOG])
    if not dialog:
        report("editor.OpenDialogShows", False, "no dialog after Ctrl+O")
        return
    missing = nameless(dialog[0])
    report("openDialog.EveryControlHasAName", not missing, "nameless: " + "; ".join(missing))
    subprocess.run(["xdotool", "key", "Escape"])


def check_file_list(program, window):
    files = wait_for(lambda: find(window, pyatspi.ROLE_LIST, lambda n: n.childCount > 0 and showing(n[0])))
    if not files:
        report("brenvik.MarksRead", False, "no list with items")
        return
    activate(program.process.pid, window.name)
    # A click on the first item gives the list the keyboard and puts its cursor there.
    box = files[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", "--sync", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")

    def focused_item():
        items = [files[i] for i in range(files.childCount)]
        return next((item for item in items if item.getState().contains(pyatspi.STATE_FOCUSED)), None)
    item = wait_for(focused_item)
    if not item:
        report("brenvik.MarksRead", False, "no item of the list has the focus")
        return
    report("brenvik.NothingMarkedAtStart", not item.getState().contains(pyatspi.STATE_SELECTED),
           "'%s' reads as selected before any mark" % item.name)
    subprocess.run(["xdotool", "key", "space"])
    marked = wait_for(lambda: item.getState().contains(pyatspi.STATE_SELECTED))
    report("brenvik.MarkReadsAsSelected", marked, "'%s' does not read as selected after Space" % item.name)


# Each program: its executable, and what is checked beyond its window's role and names. The
# desktop joins this table with a check of its icons (a list of named items and their
# selection) once it has one.
PROGRAMS = [
    ("brenvik", "brenvik", check_file_list),
    ("editor", "editor", check_editor),
    ("tolvane", "tolvane", None),
    ("mereth", "mereth", None),
    ("galvim", "galvim", None),
]


def main():
    global HOME
    HOME = sys.argv[1]
    only = set(sys.argv[2:])
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"])
    programs = []
    try:
        table = [p for p in PROGRAMS if not only or p[0] in only]
        programs = [Program(name, executable) for name, executable, _ in table]
        for program, (_, _, extra) in zip(programs, table):
            window = program.window()
            if not window:
                report(program.name + ".Starts", False, "no window read within %d s" % DEADLINE)
                continue
            check_window(program, window)
            if extra:
                extra(program, window)
    finally:
        for program in programs:
            program.end()
        bus.terminate()
        bus.wait()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
