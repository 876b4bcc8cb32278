#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a screen reader sees of the running program, through the accessibility bus.

usage: atspi_client.py strip | toolbar | press NAME | text TEXT | states NAME | read NAME
                     | characters NAME | set-text NAME TEXT | focused
                     | await-event NAME EVENT | focus-path NAME
                     | labels NAME
  strip    the strip's tool bar and its children, one a line: role|name|x y w h
  toolbar  the names of the bottom toolbar's shown push buttons, one a line
  press    runs the "Press" action of the strip's child NAME
  text     succeeds once some object of the program is named TEXT or shows it
  states   whether the object named NAME is showing and available, as "showing available"
  read     the text of NAME as a screen reader reads it, one attribute run after the other from
           the start, until a run ends where it began: "character count|text read"
  characters  the text of NAME one character offset at a time, each as the text from it to the
           next and as the character at it, "text/at" joined by "|", after the character count
  set-text replaces the text of the object named NAME with TEXT
  focused  the objects of the program that report the focus, one a line: role|name
  labels   the names of what labels the object named NAME, one a line
  focus-path  says "ready" once it listens, then, until an object named NAME takes the focus, the
           windows activated and deactivated and the objects that take the focus, one a line as
           "event|role|name" (activate, deactivate, focus); "none" last if NAME never took it
  await-event  says "ready" once it listens, then waits for an event of the type EVENT (such as
           object:state-changed:showing) from the object named NAME: "type detail1", or "none"
           after its patience
"""
import sys
import time

import pyatspi
from gi.repository import GLib

PATIENCE = 10


def program():
    deadline = time.time() + PATIENCE
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name.lower() == "tessavine":
                return app
        time.sleep(0.2)
    sys.exit("no application named Tessavine on the accessibility bus")


def walk(node, depth=0):
    yield node
    if depth > 12:
        return
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def tool_bars(app):
    return [n for n in walk(app) if n.getRole() == pyatspi.ROLE_TOOL_BAR]


def strip(app):
    deadline = time.time() + PATIENCE
    while time.time() < deadline:
        for bar in tool_bars(app):
            if bar.name == "Toolbar":
                return bar
        time.sleep(0.2)
    sys.exit("no tool bar named Toolbar")


# The roles the program's objects take, by the protocol's number rather than the library's name for
# it, which changes between releases ("push button" became "button").
ROLES = {
    pyatspi.ROLE_TOOL_BAR: "tool bar",
    pyatspi.ROLE_PUSH_BUTTON: "push button",
    pyatspi.ROLE_LABEL: "label",
    pyatspi.ROLE_FRAME: "frame",
    pyatspi.ROLE_DIALOG: "dialog",
    pyatspi.ROLE_MENU_ITEM: "menu item",
    pyatspi.ROLE_CHECK_BOX: "check box",
}


def role(node):
    number = node.getRole()
    return ROLES.get(number, f"role {int(number)}")


def named(app, name):
    deadline = time.time() + PATIENCE
    while time.time() < deadline:
        for node in walk(app):
            if node is not None and node.name == name:
                return node
        time.sleep(0.2)
    sys.exit(f"nothing of the program is named {name!r}")


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return f"{e.x} {e.y} {e.width} {e.height}"


def main():
    mode = sys.argv[1]
    app = program()
    if mode == "strip":
        bar = strip(app)
        print(f"{role(bar)}|{bar.name}|{extents(bar)}")
        for child in bar:
            print(f"{role(child)}|{child.name}|{extents(child)}")
    elif mode == "toolbar":
        for bar in tool_bars(app):
            if bar.name != "Toolbar":
                for child in bar:
                    # The toolbar's own overflow button stays hidden at this width.
                    showing = child.getState().contains(pyatspi.STATE_SHOWING)
                    if child.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing:
                        print(child.name)
    elif mode == "press":
        for child in strip(app):
            if child.name == sys.argv[2]:
                action = child.queryAction()
                for i in range(action.nActions):
                    if action.getName(i).lower() == "press":
                        action.doAction(i)
                        return
                sys.exit(f"{sys.argv[2]} has no Press action")
        sys.exit(f"the strip has no child named {sys.argv[2]}")
    elif mode == "text":
        deadline = time.time() + PATIENCE
        while time.time() < deadline:
            for node in walk(program()):
                if node.name == sys.argv[2]:
                    return
            time.sleep(0.3)
        sys.exit(f"nothing of the program is named {sys.argv[2]!r}")
    elif mode == "states":
        for node in walk(app):
            if node is not None and node.name == sys.argv[2]:
                state = node.getState()
                showing = state.contains(pyatspi.STATE_SHOWING)
                sensitive = state.contains(pyatspi.STATE_SENSITIVE)
                print(("showing" if showing else "not showing") + " " +
                      ("available" if sensitive else "unavailable"))
                return
        sys.exit(f"nothing of the program is named {sys.argv[2]!r}")
    elif mode == "await-event":
        name, seen = sys.argv[2], []

        def heard(event):
            if event.source is not None and event.source.name == name:
                seen.append(f"{event.type} {event.detail1}")
                pyatspi.Registry.stop()

        pyatspi.Registry.registerEventListener(heard, sys.argv[3])
        GLib.timeout_add_seconds(PATIENCE, pyatspi.Registry.stop)
        print("ready", flush=True)
        pyatspi.Registry.start()
        print(seen[0] if seen else "none")
    elif mode == "focus-path":
        name, seen = sys.argv[2], []
        words = {"window:activate": "activate", "window:deactivate": "deactivate",
                 "object:state-changed:focused": "focus"}

        def heard(event):
            source = event.source
            if source is None or (event.type.startswith("object:") and event.detail1 != 1):
                return
            word = next(w for t, w in words.items() if event.type.startswith(t))
            seen.append(f"{word}|{role(source)}|{source.name}")
            if word == "focus" and source.name == name:
                pyatspi.Registry.stop()

        for event_type in words:
            pyatspi.Registry.registerEventListener(heard, event_type)
        GLib.timeout_add_seconds(PATIENCE, pyatspi.Registry.stop)
        print("ready", flush=True)
        pyatspi.Registry.start()
        print("\n".join(seen))
        if not seen or not seen[-1].startswith("focus|") or not seen[-1].endswith(f"|{name}"):
            print("none")
    elif mode == "labels":
        for relation in named(app, sys.argv[2]).getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for i in range(relation.getNTargets()):
                    print(relation.getTarget(i).name)
    elif mode == "focused":
        for node in walk(app):
            if node is not None and node.getState().contains(pyatspi.STATE_FOCUSED):
                print(f"{role(node)}|{node.name}")
    elif mode in ("read", "characters", "set-text"):
        node = named(app, sys.argv[2])
        if mode == "set-text":
            node.queryEditableText().setTextContents(sys.argv[3])
            return
        text = node.queryText()
        count = text.characterCount
        if mode == "read":
            offset, read = 0, ""
            while offset < count:
                _, start, end = text.getAttributeRun(offset, True)
                if end <= offset:
                    break
                read += text.getText(offset, end)
                offset = end
            print(f"{count}|{read}")
        else:
            pieces = []
            for i in range(count):
                at, _, _ = text.getTextAtOffset(i, pyatspi.TEXT_BOUNDARY_CHAR)
                pieces.append(f"{text.getText(i, i + 1)}/{at}")
            print("|".join([str(count)] + pieces))
    else:
        sys.exit(__doc__)


main()
