#!/usr/bin/python3
"""Finds elements of one program's windows through the accessibility bus (AT-SPI) for the desktop tests.

Reads one JSON request a line on standard input and answers each with one JSON line:
  {"op": "find", "pid": 123, "role": "push button", "text": "Save", "match": "exact", "nth": 0, "scroll": true}
    -> {"found": true, "x": ..., "y": ..., "width": ..., "height": ..., "name": ..., "text": ...}
  {"op": "texts", "pid": 123, "role": "table cell"} -> {"texts": [...]}
  {"op": "dump", "pid": 123} -> {"lines": [...]}
Coordinates are the element's extents on the screen; the tests move the real pointer and type on the real
keyboard (xdotool), so the program sees what a person would do.
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def own_text(node):
    try:
        if node.get_interfaces() and "Text" in node.get_interfaces():
            return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node)) or ""
    except Exception:
        pass
    return ""


def label_of(node):
    name = node.get_name() or ""
    return name if name else own_text(node)


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node, depth
    try:
        count = node.get_child_count()
    except Exception:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def apps_of(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                # The page changes under us: read the tree anew rather than from the library's cache.
                app.clear_cache()
                yield app
        except Exception:
            continue


def visible(node, request):
    # Parts of a page below the fold are visible but not showing; the caller may scroll them into view.
    try:
        states = node.get_state_set()
        wanted = [Atspi.StateType.VISIBLE] + ([] if request.get("scroll") else [Atspi.StateType.SHOWING])
        return all(states.contains(state) for state in wanted)
    except Exception:
        return False


def matches(node, request):
    try:
        if request.get("role") and node.get_role_name() != request["role"]:
            return False
        if "text" in request:
            label = label_of(node).strip()
            wanted = request["text"]
            if request.get("match") == "contains":
                if wanted not in label:
                    return False
            elif label != wanted:
                return False
        return visible(node, request)
    except Exception:
        return False


def found(pid, request):
    hits = []
    # The web view's document may be served by another process (the web process): search every program
    # whose windows the test owns when asked to.
    pids = request.get("pids") or [pid]
    for p in pids:
        for app in apps_of(p):
            for node, _ in walk(app):
                if matches(node, request):
                    hits.append(node)
    return hits


def describe(node, scroll):
    if scroll and "Component" in node.get_interfaces():
        Atspi.Component.scroll_to(node, Atspi.ScrollType.ANYWHERE)
    box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN) if "Component" in node.get_interfaces() else None
    return {
        "found": True,
        "x": box.x if box else 0,
        "y": box.y if box else 0,
        "width": box.width if box else 0,
        "height": box.height if box else 0,
        "name": node.get_name() or "",
        "text": own_text(node),
        "role": node.get_role_name(),
    }


def answer(request):
    op = request["op"]
    pid = request.get("pid")
    if op == "find":
        hits = found(pid, request)
        nth = request.get("nth", 0)
        return describe(hits[nth], request.get("scroll")) if len(hits) > nth else {"found": False, "count": len(hits)}
    if op == "texts":
        return {"texts": [label_of(n).strip() for n in found(pid, request)]}
    if op == "dump":
        lines = []
        for p in request.get("pids") or [pid]:
            for app in apps_of(p):
                for node, depth in walk(app):
                    try:
                        lines.append("  " * depth + f"{node.get_role_name()}: {label_of(node)!r}")
                    except Exception:
                        pass
        return {"lines": lines}
    return {"error": f"unknown op {op}"}


for line in sys.stdin:
    try:
        reply = answer(json.loads(line))
    except Exception as error:  # the tree changes under us; the caller asks again
        reply = {"found": False, "error": str(error)}
    sys.stdout.write(json.dumps(reply) + "\n")
    sys.stdout.flush()
