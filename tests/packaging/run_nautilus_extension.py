#!/usr/bin/env python3
"""Loads the Nautilus extension with stand-ins for Nautilus's classes, opens
its menu for FILES and activates the entry named LABEL, as Nautilus would.
Prints the labels of the submenu, one a line.

Usage: run_nautilus_extension.py EXTENSION LABEL FILE...
"""
import mimetypes
import os
import subprocess
import sys
import types


class MenuItem:
    def __init__(self, name, label, icon=None):
        self.name, self.label, self.submenu, self.handlers = name, label, None, []

    def set_submenu(self, menu):
        self.submenu = menu

    def connect(self, signal, handler, *data):
        assert signal == "activate"
        self.handlers.append((handler, data))

    def activate(self):
        for handler, data in self.handlers:
            handler(self, *data)


class Menu:
    def __init__(self):
        self.items = []

    def append_item(self, item):
        self.items.append(item)


class Location:
    def __init__(self, path):
        self.path = path

    def get_path(self):
        return self.path


class FileInfo:
    def __init__(self, path):
        self.path = path

    def get_location(self):
        return Location(self.path)

    def is_directory(self):
        return os.path.isdir(self.path)

    def get_mime_type(self):
        return mimetypes.guess_type(self.path)[0] or "application/octet-stream"


nautilus = types.SimpleNamespace(MenuProvider=object, MenuItem=MenuItem, Menu=Menu)
gobject = types.SimpleNamespace(GObject=type("GObject", (), {}))
gi = types.ModuleType("gi")
gi.repository = types.SimpleNamespace(GObject=gobject, Nautilus=nautilus)
sys.modules["gi"] = gi
sys.modules["gi.repository"] = gi.repository

started = []
real_popen = subprocess.Popen
subprocess.Popen = lambda *a, **k: started.append(real_popen(*a, **k)) or started[-1]

# The extension's file, loaded as Nautilus's Python loader does: a module of its own.
extension = types.ModuleType("scalora_resize")
extension.__file__ = sys.argv[1]
with open(sys.argv[1], encoding="utf-8") as source:
    exec(compile(source.read(), sys.argv[1], "exec"), extension.__dict__)
label, files = sys.argv[2], sys.argv[3:]
items = extension.ScaloraResizeMenu().get_file_items([FileInfo(f) for f in files])
if not items:
    print("no menu")
    sys.exit(1)
for item in items[0].submenu.items:
    print(item.label)
chosen = [item for item in items[0].submenu.items if item.label == label]
if not chosen:
    sys.exit(1)
chosen[0].activate()
sys.exit(max(process.wait() for process in started))
