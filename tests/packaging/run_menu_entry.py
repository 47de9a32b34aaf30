#!/usr/bin/env python3
"""Runs one menu entry as its file manager would, with FILES as the chosen ones.

Usage: run_menu_entry.py KIND MENU-FILE ENTRY FILE...
KIND is dolphin (ENTRY: the action's id), nemo (ENTRY ignored) or thunar
(ENTRY: the unique-id). Each file manager's own rules are followed: the
desktop entry's quoting for Dolphin, and for Nemo and Thunar the chosen
paths quoted into the command line, which GLib then splits as a shell does.
"""
import re
import shlex
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def key_file_groups(path):
    groups, group = {}, None
    for line in open(path, encoding="utf-8").read().split("\n"):
        if line.startswith("["):
            group = groups.setdefault(line.strip()[1:-1], {})
        elif "=" in line and group is not None and not line.startswith("#"):
            key, value = line.split("=", 1)
            group.setdefault(key, value)
    return groups


def key_file_unescape(value):
    escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
    return re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), "\\" + m.group(1)), value)


def desktop_exec_arguments(value, files):
    """An Exec line split as desktop files are: quoted arguments, escapes, field codes."""
    arguments, i, text = [], 0, key_file_unescape(value)
    while i < len(text):
        if text[i] == " ":
            i += 1
            continue
        if text[i] == '"':
            word, i = "", i + 1
            while text[i] != '"':
                if text[i] == "\\" and text[i + 1] in '"`$\\':
                    i += 1
                word += text[i]
                i += 1
            i += 1
            arguments.append(word.replace("%%", "%"))
            continue
        end = text.find(" ", i)
        end = len(text) if end < 0 else end
        word = text[i:end]
        i = end
        if word == "%F":
            arguments.extend(files)
        else:
            arguments.append(word.replace("%%", "%"))
    return arguments


def quoted_command(command, files):
    return shlex.split(command.replace("%F", " ".join(shlex.quote(f) for f in files)))


if __name__ == "__main__":
    kind, menu, entry, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    if kind == "dolphin":
        arguments = desktop_exec_arguments(key_file_groups(menu)["Desktop Action " + entry]["Exec"], files)
    elif kind == "nemo":
        arguments = quoted_command(key_file_unescape(key_file_groups(menu)["Nemo Action"]["Exec"]), files)
    elif kind == "thunar":
        action = next(a for a in ElementTree.parse(menu).getroot() if a.findtext("unique-id") == entry)
        arguments = quoted_command(action.findtext("command"), files)
    else:
        sys.exit("unknown kind " + kind)
    sys.exit(subprocess.call(arguments))
