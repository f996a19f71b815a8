#!/usr/bin/python3
"""The suite's programs read as a screen reader reads them, through the accessibility bus.

Run inside a D-Bus session of its own, on an X server with a window manager. Starts the
accessibility bus, then the programs of an installed home folder one at a time, reads each
program's tree of accessible objects and checks what a blind user depends on: every control one can act on
that shows has a name, a program's window is a frame, the editor's text and caret read back
after typing, the open dialog and the address book's settings name every control, the open
dialog's folder listing has a current item from the start and after a folder is entered, the
file list's marks read as selected, and the desktop's icons read as a list of named items whose
selection follows the keys, each move told once. The editor tells each change of a block
exactly; the rename prompt's and the address book's cell fields are named; the keys start in
the address book's records and the dictionary's word field; the copy-target dialog's folder
tree reads with its levels and Tab walks it as read. The file manager's Trash view, emptied by
keys, reads its progress, count and Stop, which has the keys; the question before a launcher
not marked to run reads its text and its named buttons, walked by Tab.

Prints one "PASS name" or "FAIL name: detail" line per check and ends with 1 when any failed.
Waits poll the tree until a deadline: the bus gives no event for "the program is ready".
"""

import os
import subprocess
import sys
import time
import types

import pyatspi
from gi.repository import Atspi, GLib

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


class Told:
    """The events of one kind the bus carries, from the moment it is made: (source, detail)."""

    def __init__(self, kind):
        self.events = []
        self.listener = Atspi.EventListener.new(lambda event: self.events.append((event.source, event.detail1)))
        self.kind = kind
        self.listener.register(kind)

    def wait(self, what, deadline=DEADLINE):
        """Hands the bus's events over until `what` holds or the deadline passes."""
        end = time.monotonic() + deadline
        context = GLib.MainContext.default()
        while not what():
            if time.monotonic() > end:
                return False
            if not context.iteration(False):
                time.sleep(0.02)
        return True

    def end(self):
        self.listener.deregister(self.kind)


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


def shown_windows(app, roles=WINDOWS):
    return [w for w in app if w is not None and w.getRole() in roles and showing(w)]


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


def click(x, y):
    """A click of the left button at a point of the screen. The server takes the move and the
    click in the order sent, so the click lands where the pointer went; xdotool's --sync is not
    wanted: it waits about 16 s when the pointer stands there already (the same item of a
    window in the same place as in the check before)."""
    xdotool("mousemove", str(x), str(y), "click", "1")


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

    def window(self, role):
        """The program's first window, read as `role` or as a window, once the reader sees it."""
        if not self.app:
            self.app = wait_for(lambda: application_of(self.process.pid))
        if not self.app:
            return None
        windows = wait_for(lambda: shown_windows(self.app, WINDOWS | {role}))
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
    kind = {pyatspi.ROLE_FRAME: "Frame", pyatspi.ROLE_DIALOG: "Dialog", pyatspi.ROLE_LIST: "List"}[role]
    report("%s.WindowIsA%s" % (program.name, kind), window.getRole() == role,
           "'%s' reads as %s" % (window.name, window.getRoleName()))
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
    check_block_changes(program, view)
    # The open dialog, as the user opens it.
    check_dialog(program, "openDialog", ["ctrl+o"], check_folder_listing)


class TextChanges:
    """The text changes the bus tells of one object, in order: (kind, offset, text)."""

    def __init__(self, source):
        self.changes = []
        self.source = source
        self.listener = Atspi.EventListener.new(self.heard)
        for kind in ("object:text-changed:insert", "object:text-changed:delete"):
            self.listener.register(kind)

    def heard(self, event):
        try:
            if event.source == self.source:
                self.changes.append((event.type.split(":")[-1], event.detail1, event.any_data))
        except Exception:
            pass

    def take(self, until, deadline=DEADLINE):
        Told.wait(self, until, deadline)
        taken, self.changes = self.changes, []
        return taken

    def end(self):
        for kind in ("object:text-changed:insert", "object:text-changed:delete"):
            self.listener.deregister(kind)


def apply_changes(text, changes):
    for kind, offset, piece in changes:
        if kind == "insert":
            text = text[:offset] + piece + text[offset:]
        elif text[offset:offset + len(piece)] != piece:
            return None  # a removal told with other text than the text had there
        else:
            text = text[:offset] + text[offset + len(piece):]
    return text


def exact_change(before, after):
    """What went and what came: the text between the parts both keep at their ends."""
    prefix = 0
    while prefix < min(len(before), len(after)) and before[prefix] == after[prefix]:
        prefix += 1
    suffix = 0
    while suffix < min(len(before), len(after)) - prefix and before[-1 - suffix] == after[-1 - suffix]:
        suffix += 1
    changes = []
    if len(before) - suffix > prefix:
        changes.append(("delete", prefix, before[prefix:len(before) - suffix]))
    if len(after) - suffix > prefix:
        changes.append(("insert", prefix, after[prefix:len(after) - suffix]))
    return changes


def check_block_changes(program, view):
    """A block typed over, deleted, pasted over and the change undone: each is told as exactly
    the text that went and the text that came at its offset, never as the whole text."""
    text = view.queryText()
    told = TextChanges(view)
    try:
        # A second line, and the first two letters on the clipboard; what the bus told of it
        # all is heard before the steps.
        start = text.getText(0, -1)
        subprocess.run(["xdotool", "key", "ctrl+End", "Return"])
        subprocess.run(["xdotool", "type", "--delay", "20", "second line"])
        subprocess.run(["xdotool", "key", "ctrl+Home", "shift+Right", "shift+Right", "ctrl+Insert"])
        prepared = wait_for(lambda: text.getText(0, -1).endswith("second line") and text.getText(0, -1))
        told.take(lambda: apply_changes(start, told.changes) == prepared)
        steps = [
            ("TypingWithABlock", ["ctrl+Home"] + ["shift+Right"] * 5, "x"),
            ("DeletingABlock", ["ctrl+Home", "shift+Down", "ctrl+Delete"], None),
            ("PastingOverABlock", ["ctrl+Home", "shift+Right", "shift+Right", "shift+Insert"], None),
            ("Undo", ["alt+BackSpace"], None),
        ]
        for name, keys, typed in steps:
            before = text.getText(0, -1)
            subprocess.run(["xdotool", "key", *keys])
            if typed:
                subprocess.run(["xdotool", "type", "--delay", "20", typed])
            # The text settles first; what the bus told of it follows.
            after = wait_for(lambda: text.getText(0, -1) != before and text.getText(0, -1)) or before
            wanted = exact_change(before, after)
            heard = told.take(lambda: apply_changes(before, told.changes) == after)
            report("editor.ToldExactly" + name, after != before and heard == wanted,
                   "%r became %r: told %s, wanted %s" % (before, after, heard, wanted))
    finally:
        told.end()


def check_dialog(program, name, keys, extra=None):
    """The dialog the keys open: every control named, then what `extra` checks; Escape
    closes it."""
    subprocess.run(["xdotool", "key", *keys])
    dialog = wait_for(lambda: [w for w in shown_windows(program.app) if w.getRole() == pyatspi.ROLE_DIALOG])
    if not dialog:
        report(name + ".Shows", False, "no dialog after " + " ".join(keys))
        return
    missing = nameless(dialog[0])
    report(name + ".EveryControlHasAName", not missing, "nameless: " + "; ".join(missing))
    if extra:
        extra(name, dialog[0])
    subprocess.run(["xdotool", "key", "Escape"])


def items_of(node):
    return [node[i] for i in range(node.childCount) if node[i] is not None]


def check_folder_listing(name, dialog):
    """The folder listing, with keys alone: reached by Tab it reads a current item at once;
    Return opens that folder (the home folder, moved to with the arrows when another comes
    first), and the reader is told the current item of the new listing, its first."""
    listing = wait_for(lambda: find(dialog, pyatspi.ROLE_LIST, lambda n: n.childCount > 0 and showing(n[0])))
    if not listing:
        report(name + ".ListingHasACurrentItem", False, "no list with items")
        return

    def focused_item():
        return next((item for item in items_of(listing) if item.getState().contains(pyatspi.STATE_FOCUSED)), None)
    focused = Told("object:state-changed:focused")

    def press(key):
        """Presses a key and hands the bus's events over until a focus change is told."""
        told = len(focused.events)
        subprocess.run(["xdotool", "key", key])
        focused.wait(lambda: len(focused.events) > told)
        return told
    try:
        # Tab walks the controls, each taking the focus in turn, until the listing has it.
        for _ in range(30):
            if listing.getState().contains(pyatspi.STATE_FOCUSED):
                break
            press("Tab")
        item = wait_for(focused_item)
        report(name + ".ListingHasACurrentItem", item is not None,
               "no item reads as focused once the listing has the keyboard")
        if not item:
            return
        home = os.path.basename(HOME)
        for _ in range(10):
            if item is None or item.name == home:
                break
            press("Down")
            item = focused_item()
        if item is None or item.name != home:
            report(name + ".EnteredFolderTellsItsCurrentItem", False, "the arrows do not reach '%s'" % home)
            return
        told = press("Return")

        def heard():
            names = []
            for source, detail in focused.events[told:]:
                try:
                    if detail == 1 and source.getRole() == pyatspi.ROLE_LIST_ITEM:
                        names.append(source.name)
                except Exception:  # an item of the old listing, gone
                    pass
            return names
        focused.wait(lambda: heard())
        current = wait_for(focused_item)
        first = items_of(listing)[0].name if items_of(listing) else None
        report(name + ".EnteredFolderTellsItsCurrentItem",
               heard() and current is not None and current.name == first != home,
               "after Return on '%s': told %s, focused %s, first %s" % (
                   home, heard(), current.name if current else None, first))
    finally:
        focused.end()


def click_first(program, window, check):
    """The file list, given the keyboard by a click on its first item, which puts its cursor
    there; None, with `check` failed, when the window shows no list with items."""
    files = wait_for(lambda: find(window, pyatspi.ROLE_LIST, lambda n: n.childCount > 0 and showing(n[0])))
    if not files:
        report(check, False, "no list with items")
        return None
    activate(program.process.pid, window.name)
    box = files[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    click(box.x + box.width // 2, box.y + box.height // 2)
    return files


def check_file_list(program, window):
    files = click_first(program, window, "brenvik.MarksRead")
    if not files:
        return

    def focused_item():
        items = [files[i] for i in range(files.childCount)]
        return next((item for item in items if item.getState().contains(pyatspi.STATE_FOCUSED)), None)
    item = wait_for(focused_item)
    if not item:
        report("brenvik.MarksRead", False, "no item of the list has the focus")
        return
    report("brenvik.NothingMarkedAtStart", not item.getState().contains(pyatspi.STATE_SELECTED),
           "'%s' reads as selected before any mark" % item.name)
    # F2 asks for the item's new name in a field named by its prompt.
    check_dialog(program, "renamePrompt", ["F2"])
    wait_for(lambda: not [w for w in shown_windows(program.app) if w.getRole() == pyatspi.ROLE_DIALOG])
    # Ctrl+C asks where to copy it: a folder tree read with its levels, walked by Tab as read.
    check_dialog(program, "copyTarget", ["ctrl+c"], check_copy_target)
    wait_for(lambda: not [w for w in shown_windows(program.app) if w.getRole() == pyatspi.ROLE_DIALOG])
    subprocess.run(["xdotool", "key", "space"])
    marked = wait_for(lambda: item.getState().contains(pyatspi.STATE_SELECTED))
    report("brenvik.MarkReadsAsSelected", marked, "'%s' does not read as selected after Space" % item.name)


def told_focus(told, since, test):
    """The first object told as taking the focus since the `since`th event that passes `test`."""
    for source, detail in told.events[since:]:
        try:
            if detail == 1 and test(source):
                return source
        except Exception:  # gone meanwhile
            pass
    return None


def press_until_told(told, keys, test):
    """Presses the keys and hands the bus's events over until a focus that passes `test` is told."""
    since = len(told.events)
    subprocess.run(["xdotool", "key", *keys])
    told.wait(lambda: told_focus(told, since, test) is not None)
    return told_focus(told, since, test)


def named(node):
    try:
        return "%s '%s'" % (node.getRoleName(), node.name) if node is not None else None
    except Exception:  # gone meanwhile
        return "gone"


def check_trash_view(program, window):
    """The Trash view, opened by the File menu's item: every control named. Empty Trash,
    asked and answered by keys, gives the keys to Stop, a named button beside a named progress
    bar and the count; Stop (or the deletion's end) hides them and gives the keys back to the
    list."""
    focused = Told("object:state-changed:focused")
    try:
        # The menu's item, shown or not, acted on as a reader acts on it (menus by keys are
        # read elsewhere): the items of the File menu are added once the window has shown.
        def trash_item(node, depth=0):
            for child in node:
                if child is None:
                    continue
                if child.getRole() == pyatspi.ROLE_MENU_ITEM and child.name == "Trash...":
                    return child
                if depth < 3 and child.getRole() in (pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM,
                                                     pyatspi.ROLE_POPUP_MENU):
                    found = trash_item(child, depth + 1)
                    if found:
                        return found
            return None
        item = wait_for(lambda: trash_item(window))
        if not item:
            report("trashView.Opens", False, "no menu item 'Trash...'")
            return
        try:
            item.queryAction().doAction(0)
        except Exception:  # the program answers once the view has read the Trash: it is waited for below
            pass
        view = wait_for(lambda: [w for w in shown_windows(program.app) if w.name == "Trash"])
        report("trashView.Opens", bool(view), "no window 'Trash' after the menu's Trash...")
        if not view:
            return
        view = view[0]
        missing = nameless(view)
        report("trashView.EveryControlHasAName", not missing, "nameless: " + "; ".join(missing))

        def button(name):
            return lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == name
        since = len(focused.events)
        subprocess.run(["xdotool", "key", "alt+e"])
        yes = focused.wait(lambda: told_focus(focused, since, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                              and n.name == "No"))
        report("trashView.EmptyAsksByKeys", yes, "no question with the keys on No after Alt+E")
        if not yes:
            return
        stop = press_until_told(focused, ["alt+y"], button("Stop"))
        report("trashView.KeysGoToStop", stop is not None, "focus told for %s after Yes" % [
            named(source) for source, detail in focused.events[since:] if detail == 1])
        if stop is None:
            return
        form = stop.parent
        parts = [form[i] for i in range(form.childCount) if form[i] is not None]
        bar = next((n for n in parts if n.getRole() == pyatspi.ROLE_PROGRESS_BAR), None)
        value = bar.queryValue() if bar is not None else None
        report("trashView.ProgressIsNamed", bar is not None and bar.name.strip() != ""
               and value.maximumValue >= 1 and 0 <= value.currentValue <= value.maximumValue,
               "progress bar %s" % named(bar))
        report("trashView.CountIsRead", any(n.getRole() == pyatspi.ROLE_LABEL and n.name.startswith("Objects deleted:")
                                            for n in parts),
               "labels %s" % [named(n) for n in parts if n.getRole() == pyatspi.ROLE_LABEL])
        back = press_until_told(focused, ["space"], lambda n: n.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_TREE,
                                                                                 pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE)
                                 or n.getRole() in ITEMS)
        gone = wait_for(lambda: not showing(stop) and not showing(bar))
        report("trashView.StopEndsItAndTheKeysGoBackToTheList", back is not None and gone,
               "after Stop: focus told for %s, Stop %s" % (named(back), "gone" if gone else "still shown"))
        subprocess.run(["xdotool", "key", "Escape"])
    finally:
        focused.end()


# The launcher as the file manager lists it: by its file's name, or by the name it gives.
LAUNCHER_NAMES = ("reader-check.desktop", "Reader Check")


def check_launcher_question(program, window, files):
    """A launcher not marked to run, opened by keys, asks first: the question is read with its
    text; Run, Open and Cancel are named and Tab walks them, the keys starting on Cancel;
    Escape answers it and nothing starts."""
    focused = Told("object:state-changed:focused")
    try:
        def current():
            return next((files[i] for i in range(files.childCount)
                         if files[i] is not None and files[i].getState().contains(pyatspi.STATE_FOCUSED)), None)
        # The launcher's file is the last of the listing: End puts the cursor on it.
        subprocess.run(["xdotool", "key", "End"])
        item = wait_for(lambda: current() is not None and current().name in LAUNCHER_NAMES and current())
        if not item:
            report("launcherQuestion.Asks", False, "End puts the cursor on %s of %s" % (
                named(current()), [named(files[i]) for i in range(files.childCount)]))
            return
        first = press_until_told(focused, ["Return"], lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        question = first.parent if first is not None else None
        report("launcherQuestion.Asks", question is not None and question.getRole() == pyatspi.ROLE_DIALOG
               and question.name.strip() != "",
               "keys on %s in %s after Return on the launcher" % (named(first), named(question)))
        if question is None:
            return
        texts = [question[i].name for i in range(question.childCount)
                 if question[i] is not None and question[i].getRole() == pyatspi.ROLE_LABEL]
        report("launcherQuestion.TextIsRead", any("reader-check.desktop" in t and "Reader Check" in t and "not marked" in t
                                                          for t in texts),
               "labels %s" % texts)
        order = [first]
        for _ in range(3):
            order.append(press_until_told(focused, ["Tab"], lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON))
        names = [n.name if n is not None else None for n in order]
        report("launcherQuestion.ButtonsNamedAndReachedByTab", names == ["Cancel", "Run", "Open", "Cancel"],
               "the keys went %s" % names)
        subprocess.run(["xdotool", "key", "Escape"])
        gone = wait_for(lambda: not [w for w in shown_windows(program.app) if w.getRole() == pyatspi.ROLE_DIALOG])
        report("launcherQuestion.EscapeAnswers", gone and not os.path.exists(LAUNCHED),
               "question %s, started %s" % ("closed" if gone else "still shown", os.path.exists(LAUNCHED)))
    finally:
        focused.end()


def check_file_manager_views(program, window):
    # Each starts with a click into the list, which gives the window the keyboard as the
    # window manager's focus follows a click.
    if click_first(program, window, "trashView.Opens"):
        check_trash_view(program, window)
    files = click_first(program, window, "launcherQuestion.Asks")
    if files:
        check_launcher_question(program, window, files)


# An item of a list, a tree or a table: what has the focus in a control that holds items.
ITEMS = {pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL}


def focused_in(window):
    """The object of the window that reads as focused, the deepest one."""
    found = None
    for node, _ in walk(window):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            found = node
    return found


def check_copy_target(name, dialog):
    """The keys start in the folder tree; Tab goes on as the window reads from the top: OK,
    Create folder, Cancel, the drive box, and back to the tree. The tree's lines read as tree
    items with their levels, the path's folders one deeper each and open, their subfolders
    one deeper than the folder shown and closed."""
    tree = wait_for(lambda: find(dialog, pyatspi.ROLE_TREE))
    report(name + ".FolderListIsATree", tree is not None, "no tree in the dialog")
    if not tree:
        return
    def control():
        """The control with the keyboard: a tree's or a list's, not its current item's."""
        node = focused_in(dialog)
        if node is not None and node.getRole() in ITEMS:
            node = node.parent
        return node
    def moved():
        """The control with the keyboard once it is another than the last (one walk a poll)."""
        node = control()
        return node if node not in (None, order[-1]) else None
    order = [wait_for(control)]
    for _ in range(5):
        subprocess.run(["xdotool", "key", "Tab"])
        order.append(wait_for(moved))
    roles = [node.getRole() if node else None for node in order]
    wanted = [pyatspi.ROLE_TREE, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PUSH_BUTTON,
              pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TREE]
    report(name + ".TabOrderAsRead", roles == wanted and order[0] == tree and order[-1] == tree,
           "focus went %s" % ["%s '%s'" % (n.getRoleName(), n.name) if n else None for n in order])

    def level(item):
        words = item.description.split()
        return int(words[-1]) if words and words[-1].isdigit() else None
    items = [tree[i] for i in range(tree.childCount) if tree[i] is not None]
    levels = [level(item) for item in items]
    roles = {item.getRole() for item in items}
    # The bus carries a tree's items as the cells of a tree table.
    roles = {pyatspi.ROLE_TREE_ITEM if r == pyatspi.ROLE_TABLE_CELL else r for r in roles}
    expanded = [item.getState().contains(pyatspi.STATE_EXPANDED) for item in items]
    path = [i for i, open_ in enumerate(expanded) if open_]
    ok = (items and roles == {pyatspi.ROLE_TREE_ITEM} and None not in levels and levels[0] == 1
          and path == list(range(len(path))) and levels[:len(path)] == list(range(1, len(path) + 1))
          and all(l == len(path) + 1 for l in levels[len(path):])
          and all(item.getState().contains(pyatspi.STATE_EXPANDABLE) for item in items))
    report(name + ".TreeReadsWithLevels", ok, "items %s" % [
        (item.getRoleName(), item.name, item.description, "expanded" if e else "collapsed")
        for item, e in zip(items, expanded)])


def check_address_book(program, window):
    """The keys start in the records; the cell editor is named by its column; the settings
    dialog, opened by keys as a keyboard user opens it."""
    activate(program.process.pid, window.name)
    first = wait_for(lambda: focused_in(window))
    report("galvim.KeysStartInTheRecords", first is not None and first.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TABLE_CELL),
           "the keys start on %s" % ("%s '%s'" % (first.getRoleName(), first.name) if first else None))
    # F2 edits the current cell, in a field named by its column's title: the field that the
    # bus tells has taken the focus (a table's children are its cells, not its editor).
    focused = Told("object:state-changed:focused")
    try:
        subprocess.run(["xdotool", "key", "F2"])

        def field():
            for source, detail in reversed(focused.events):
                try:
                    if detail == 1 and source.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                        return source
                except Exception:
                    pass
            return None
        focused.wait(lambda: field() is not None)
        editor = field()
        report("galvim.CellEditorHasAName", editor is not None and editor.name.strip() != "",
               "the cell editor reads as %s" % ("%s '%s'" % (editor.getRoleName(), editor.name) if editor else None))
        told = len(focused.events)
        subprocess.run(["xdotool", "key", "Escape"])
        focused.wait(lambda: any(d == 1 for _, d in focused.events[told:]))
    finally:
        focused.end()
    # Ctrl+Tab leaves the grid for the first tool button; the fifth is the settings button.
    check_dialog(program, "galvimSettings", ["ctrl+Tab", "Tab", "Tab", "Tab", "Tab", "Return"])


def check_desktop(program, window):
    """The desktop is the list of its icons: each a named item, none selected before a key;
    an arrow selects one icon alone and focuses it, and each move is told once."""
    items = [window[i] for i in range(window.childCount)]
    items = [item for item in items if item is not None and item.getRole() == pyatspi.ROLE_LIST_ITEM]
    report("wex.IconsReadAsAList", window.getRole() == pyatspi.ROLE_LIST and len(items) >= 3,
           "'%s' reads as %s with %d items" % (window.name, window.getRoleName(), len(items)))
    if len(items) < 3:
        return
    report("wex.EveryIconHasAName", all(item.name.strip() for item in items),
           "names: %s" % [item.name for item in items])

    def selected():
        return [item.name for item in items if item.getState().contains(pyatspi.STATE_SELECTED)]
    report("wex.NothingSelectedAtStart", not selected(), "selected: %s" % selected())

    # The desktop ends its start-up after its first frame (it starts the logo program then and
    # makes its other forms): the click comes once the logo shows.
    wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^QOR logo$"))
    # With the logo it starts what its Startup folder holds, the panel: a window mapped takes
    # the keyboard, so the click comes once the panel shows, and never where the panel lies.
    panels = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Tolvane$")) or []
    # The desktop takes the keyboard as a click on its bare part gives it: a place that no
    # icon and no other program's window covers.
    def box(node):
        return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def inside(x, y, b):
        return b.x <= x < b.x + b.width and b.y <= y < b.y + b.height
    covers = [box(item) for item in items]
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app != program.app:
            covers += [box(w) for w in shown_windows(app)]
    for panel in panels:
        shape = dict(field.split("=", 1) for field in xdotool("getwindowgeometry", "--shell", panel) if "=" in field)
        if all(key in shape for key in ("X", "Y", "WIDTH", "HEIGHT")):
            covers.append(types.SimpleNamespace(x=int(shape["X"]), y=int(shape["Y"]),
                                                width=int(shape["WIDTH"]), height=int(shape["HEIGHT"])))
    whole = box(window)
    bare = next(((x, y) for y in range(whole.y + whole.height - 8, whole.y, -24)
                 for x in range(whole.x + whole.width - 8, whole.x, -24)
                 if not any(inside(x, y, b) for b in covers)), None)
    if not bare:
        report("wex.TakesTheKeyboard", False, "no bare place on the desktop to click")
        return
    click(*bare)
    report("wex.TakesTheKeyboard", wait_for(lambda: window.getState().contains(pyatspi.STATE_FOCUSED)),
           "the desktop is not focused after a click at %s; the keyboard is with %s" % (
               bare, subprocess.run(["xdotool", "getwindowfocus", "getwindowname"], capture_output=True,
                                    text=True).stdout.strip()))
    focused = Told("object:state-changed:focused")
    try:
        # The icons stand in a column from the top: Down walks it, Up goes back one.
        for key in ["Down", "Down", "Down"]:
            subprocess.run(["xdotool", "key", key])
        got = wait_for(lambda: selected() == [items[2].name])
        report("wex.KeysMoveTheSelection", got,
               "selected %s after three Downs, wanted %s" % (selected(), items[2].name))
        report("wex.TheCurrentIconIsFocused", items[2].getState().contains(pyatspi.STATE_FOCUSED),
               "'%s' is not focused" % items[2].name)
        subprocess.run(["xdotool", "key", "Up"])
        names = [item.name for item in items]

        def heard():
            return [source.name for source, detail in focused.events if detail == 1 and source.name in names]
        # The second icon is told twice when each move is told once: as the second Down
        # and as the Up go to it.
        focused.wait(lambda: heard().count(items[1].name) >= 2)
        wanted = [items[0].name, items[1].name, items[2].name, items[1].name]
        report("wex.EachMoveIsToldOnce", heard() == wanted,
               "focus told for %s after Down, Down, Down, Up" % heard())
    finally:
        focused.end()


def check_dictionary(program, window):
    """The keys start in the word field, named by the label above it."""
    activate(program.process.pid, window.name)
    first = wait_for(lambda: focused_in(window))
    report("mereth.KeysStartInTheWordField", first is not None and first.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
           and first.name.strip() != "",
           "the keys start on %s" % ("%s '%s'" % (first.getRoleName(), first.name) if first else None))


# Each program: its executable, what is checked beyond its window's role and names, and the
# role its window reads as.
PROGRAMS = [
    ("brenvik", "brenvik", check_file_list, pyatspi.ROLE_FRAME),
    ("editor", "editor", check_editor, pyatspi.ROLE_FRAME),
    ("tolvane", "tolvane", None, pyatspi.ROLE_FRAME),
    ("mereth", "mereth", check_dictionary, pyatspi.ROLE_FRAME),
    ("galvim", "galvim", check_address_book, pyatspi.ROLE_FRAME),
    ("wex", "wex", check_desktop, pyatspi.ROLE_LIST),
    # The file manager again, afresh: the Trash view and the launcher question, apart from
    # the marks its first run leaves.
    ("brenvikViews", "brenvik", check_file_manager_views, pyatspi.ROLE_FRAME),
]


def prepare(root):
    """What the file manager's views read: a launcher not marked to run at the top of drive C:
    (the folder it lists first), and the user's Trash with an entry large enough that emptying
    it lasts while it is read."""
    with open(os.path.join(root, "reader-check.desktop"), "w") as launcher:
        launcher.write("[Desktop Entry]\nType=Application\nName=Reader Check\n"
                       "Exec=/usr/bin/touch %s\n" % LAUNCHED)
    trash = os.path.join(os.environ["HOME"], ".local", "share", "Trash")
    tree = os.path.join(trash, "files", "tree")
    os.makedirs(os.path.join(trash, "info"))
    for folder in range(40):
        os.makedirs(os.path.join(tree, str(folder)))
        for name in range(1000):
            os.close(os.open(os.path.join(tree, str(folder), str(name)), os.O_CREAT | os.O_WRONLY | os.O_EXCL, 0o600))
    with open(os.path.join(trash, "info", "tree.trashinfo"), "w") as record:
        record.write("[Trash Info]\nPath=%s\nDeletionDate=2026-01-02T03:04:05\n" % os.path.join(root, "tree"))


def main():
    global HOME, LAUNCHED
    HOME = sys.argv[1]
    only = set(sys.argv[2:])
    root = os.path.dirname(HOME)
    LAUNCHED = os.path.join(root, "launched")
    prepare(root)
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"])
    programs = []
    try:
        # One program at a time, ended before the next starts: a window that a later program
        # maps takes the keyboard (the window manager gives a new window the focus), and under
        # load that came while the keys were meant for another program's dialog.
        for name, executable, extra, role in PROGRAMS:
            if only and name not in only:
                continue
            program = Program(name, executable)
            programs.append(program)
            window = program.window(role)
            if not window:
                report(program.name + ".Starts", False, "no window read within %d s (%s, %s)" % (
                    DEADLINE, "on the bus" if program.app else "not on the bus",
                    "running" if program.process.poll() is None else "ended with %s" % program.process.returncode))
            else:
                check_window(program, window, role)
                if extra:
                    extra(program, window)
            program.end()
    finally:
        for program in programs:
            program.end()
        bus.terminate()
        bus.wait()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
