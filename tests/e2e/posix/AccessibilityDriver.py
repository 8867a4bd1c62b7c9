#!/usr/bin/python3
"""Drives the installer through AT-SPI2 alone, with pyatspi (the library Orca uses).

Usage: AccessibilityDriver.py CASE PID EXPECTED_JSON

CASE is install, decline, accept (the licence page's Accept alone), close (the running page
closed through the frame's action) or fatal; PID the installer's process; EXPECTED_JSON what the
accessible tree must show (title, licence, button labels, the last page's status line, the
running page's status line, or the box's title, message and button). Checks what a screen reader
finds, presses the buttons and closes the frame only through their accessible actions, prints
what failed on standard error and ends with status 1 on any failure, 0 otherwise.
"""
import json
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 30.0
failures = []
events = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def pump(seconds=0.05):
    """Lets libatspi take the events and replies waiting on the main context."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(predicate, what):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        try:
            found = predicate()
        except Exception:  # an object that went meanwhile; ask again
            found = None
        if found:
            return found
        pump()
    failures.append("timed out waiting for " + what)
    return None


def walk(obj):
    yield obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find_all(root, role):
    return [o for o in walk(root) if o.getRole() == role]


def showing(obj):
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def window(app, role):
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.getRole() == role:
            return child
    return None


def button(root, name):
    for b in find_all(root, pyatspi.ROLE_PUSH_BUTTON):
        if b.name == name and showing(b):
            return b
    return None


def press(obj):
    action = obj.queryAction()
    check(action.nActions == 1 and action.getName(0) == "click",
          "%s: one action 'click'" % obj.name)
    check(action.doAction(0), "%s: the action is taken" % obj.name)


def focused(obj):
    obj.clear_cache()
    return obj.getState().contains(pyatspi.STATE_FOCUSED)


def on_event(event):
    events.append((event.type, event.source, event.detail1, event.any_data))


def check_licence_page(frame, expected):
    check(frame.name == expected["title"], "frame named %r, not %r" % (frame.name, expected["title"]))
    texts = [t for t in find_all(frame, pyatspi.ROLE_TEXT) if showing(t)]
    if check(len(texts) == 1, "one licence text, not %d" % len(texts)):
        text = texts[0]
        state = text.getState()
        check(state.contains(pyatspi.STATE_READ_ONLY) and not state.contains(pyatspi.STATE_EDITABLE),
              "the licence is read-only")
        content = text.queryText().getText(0, -1)
        check(content == expected["licence"], "licence text %r" % content)
        check(wait_for(lambda: focused(text), "the licence's focus"), "the licence has the focus")
    for label in (expected["decline"], expected["accept"]):
        b = button(frame, label)
        if check(b is not None, "a push button %r" % label):
            check(b.getState().contains(pyatspi.STATE_FOCUSABLE), "%r focusable" % label)
            check(not focused(b), "%r not focused" % label)
            key = b.queryAction().getKeyBinding(0)
            check(key.startswith("<Alt>") and len(key) == 6, "%r key binding %r" % (label, key))
    links = [l for l in find_all(frame, pyatspi.ROLE_LINK) if showing(l)]
    if check(len(links) == 1, "one link, not %d" % len(links)):
        link = links[0]
        check(link.queryHyperlink().getURI(0) == expected["url"], "the link's address")
        check(link.queryAction().getName(0) == "click", "the link's action")
    bars = find_all(frame, pyatspi.ROLE_PROGRESS_BAR)
    check(len(bars) == 2 and not any(showing(b) for b in bars), "two hidden progress bars")


def install(app, expected):
    frame = wait_for(lambda: window(app, pyatspi.ROLE_FRAME), "the frame")
    if not frame:
        return
    check_licence_page(frame, expected)
    bars = find_all(frame, pyatspi.ROLE_PROGRESS_BAR)
    label = find_all(frame, pyatspi.ROLE_LABEL)[0]
    press(button(frame, expected["accept"]))
    done = wait_for(lambda: button(frame, expected["done"]), "the Done button")
    if not done:
        return
    check(wait_for(lambda: focused(done), "Done's focus"), "Done has the focus")
    pump(0.5)
    names = [e[3] for e in events
             if e[0] == "object:property-change:accessible-name" and e[1] == label]
    check(expected["finished"] in names, "status line announced %r, not in %r"
          % (expected["finished"], names))
    check(label.name == expected["finished"], "status line %r" % label.name)
    spoken = [e[3] for e in events if e[0] == "object:announcement" and e[1] == label]
    check(expected["finished"] in spoken, "status line spoke %r, not in %r"
          % (expected["finished"], spoken))
    for i, bar in enumerate(bars):
        value = bar.queryValue()
        check(value.minimumValue == 0 and value.maximumValue == 100, "bar %d ranges 0 to 100" % i)
        changes = [e for e in events if e[1] == bar and "value" in e[0]]
        check(changes, "bar %d announced its value" % i)
        check(bar.queryValue().currentValue == 100, "bar %d ends full" % i)
    focus_events = [e for e in events if e[0] == "object:state-changed:focused" and e[2] == 1]
    check(any(e[1] == done for e in focus_events), "the focus on Done was announced")
    press(done)


def decline(app, expected):
    frame = wait_for(lambda: window(app, pyatspi.ROLE_FRAME), "the frame")
    if frame:
        check_licence_page(frame, expected)
        press(button(frame, expected["decline"]))


def accept(app, expected):
    frame = wait_for(lambda: window(app, pyatspi.ROLE_FRAME), "the frame")
    if frame:
        check_licence_page(frame, expected)
        press(button(frame, expected["accept"]))


def close(app, expected):
    frame = wait_for(lambda: window(app, pyatspi.ROLE_FRAME), "the frame")
    if not frame:
        return
    check(frame.name == expected["title"], "frame named %r" % frame.name)
    label = find_all(frame, pyatspi.ROLE_LABEL)[0]
    check(wait_for(lambda: label.clear_cache() or label.name == expected["status"],
                   "the running page's status line"),
          "status line %r" % label.name)
    buttons = [b for b in find_all(frame, pyatspi.ROLE_PUSH_BUTTON) if showing(b)]
    check(not buttons, "no button on the running page, not %r" % [b.name for b in buttons])
    action = frame.queryAction()
    check(action.nActions == 1 and action.getName(0) == "close", "the frame's one action 'close'")
    check(action.doAction(0), "the frame's close is taken")


def fatal(app, expected):
    alert = wait_for(lambda: window(app, pyatspi.ROLE_ALERT), "the box")
    if not alert:
        return
    check(alert.name == expected["title"], "box named %r" % alert.name)
    check(alert.description == expected["message"], "box described as %r" % alert.description)
    b = button(alert, expected["button"])
    if check(b is not None, "the box's button %r" % expected["button"]):
        check(wait_for(lambda: focused(b), "the box button's focus"), "the box's button has the focus")
        press(b)


def main():
    case, pid, expected = sys.argv[1], int(sys.argv[2]), json.loads(sys.argv[3])
    for name in ("object:property-change:accessible-name", "object:property-change:accessible-value",
                 "object:value-changed", "object:state-changed:focused", "object:announcement",
                 "window:activate"):
        pyatspi.Registry.registerEventListener(on_event, name)
    app = wait_for(lambda: find_app(pid), "the installer on the accessibility bus")
    if app:
        cases = {"install": install, "decline": decline, "accept": accept, "close": close,
                 "fatal": fatal}
        cases[case](app, expected)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
