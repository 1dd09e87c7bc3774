#!/usr/bin/python3
"""The Qt window as a screen reader sees it, through AT-SPI (pyatspi): the window is a frame
named by its caption, the path box is named by its label, the view by what it holds, and
typing in the view moves the caret, which the reader is told.

Usage: screen_reader_check.py FENDREL ARCHIVE   (on an X display with an AT-SPI bus: run it
through scripts/with_display.sh and scripts/with_accessibility_bus.sh)
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def find(node, test, depth=0):
    if node is None or depth > 12:
        return None
    if test(node):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), test, depth + 1)
        if found is not None:
            return found
    return None


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program = subprocess.Popen([sys.argv[1], sys.argv[2]])
    failures = []
    try:
        app = None
        for _ in range(100):
            desktop = pyatspi.Registry.getDesktop(0)
            app = find(desktop, lambda n: n.getRoleName() == "application" and
                       "fendrel" in (n.name or "").lower(), 0)
            if app is not None and app.childCount > 0:
                break
            time.sleep(0.1)
        if app is None:
            print("the program never showed itself on the accessibility bus")
            return 1
        frame = app.getChildAtIndex(0)
        if frame.getRole() != pyatspi.ROLE_FRAME:
            failures.append(f"the window's role is {frame.getRoleName()}, not frame")
        if frame.name != "Fendrel - List files in a .zip Package":
            failures.append(f"the window is named {frame.name!r}")
        box = find(frame, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.name == "Zip file:")
        if box is None:
            failures.append("no text box named \"Zip file:\"")
        view = find(frame, lambda n: n.name == "Listing")
        if view is None:
            failures.append("no view named \"Listing\"")
        else:
            moved = []
            loop = GLib.MainLoop()

            def told(event):
                if event.source == view:
                    moved.append(event.detail1)
                    loop.quit()

            pyatspi.Registry.registerEventListener(told, "object:text-caret-moved")
            view.queryComponent().grabFocus()
            text = view.queryText()
            text.setCaretOffset(0)
            view.queryEditableText().insertText(0, "x", 1)
            GLib.timeout_add(5000, loop.quit)
            loop.run()
            pyatspi.Registry.deregisterEventListener(told, "object:text-caret-moved")
            if 1 not in moved:
                failures.append(f"typing at 0 told the caret at {moved}, not 1")
    finally:
        program.terminate()
        program.wait(10)
    for failure in failures:
        print(failure)
    print("the window, its names and the caret event are as a reader needs them"
          if not failures else f"{len(failures)} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
