#!/usr/bin/env python3
"""Whether a file manager offers a menu entry on a right click on FILE, by
the conditions its menu file states: exits 0 when it does, 1 when not.

Usage: menu_offered.py KIND MENU-FILE ENTRY FILE
KIND and ENTRY as for run_menu_entry.py. The type of FILE is told by its
name's ending, or inode/directory for a folder. Each file manager's own
rules are followed: Dolphin's MimeType list; Nemo's Extensions or
Mimetypes, either of which is enough ("any" takes every file); Thunar's
patterns and then its kinds of file.
"""
import fnmatch
import mimetypes
import os
import sys
import xml.etree.ElementTree as ElementTree

from run_menu_entry import key_file_groups


def file_type(path):
    if os.path.isdir(path):
        return "inode/directory"
    return mimetypes.guess_type(path)[0] or "application/octet-stream"


def type_listed(mime, listed):
    for entry in filter(None, listed.split(";")):
        if entry in (mime, "all/all") or (entry.endswith("/*") and mime.startswith(entry[:-1])):
            return True
    return False


def nemo_offers(action, path):
    mime = file_type(path)
    for extension in filter(None, action.get("Extensions", "").split(";")):
        if extension == "any" or (extension == "dir" and mime == "inode/directory"):
            return True
        if mime != "inode/directory" and path.lower().endswith("." + extension.lower()):
            return True
    return type_listed(mime, action.get("Mimetypes", ""))


def thunar_offers(action, path):
    patterns = (action.findtext("patterns") or "").split(";")
    if not any(fnmatch.fnmatch(os.path.basename(path), p) for p in patterns):
        return False
    mime = file_type(path)
    if mime == "inode/directory":
        return action.find("directories") is not None
    kinds = {"image-files": "image/", "audio-files": "audio/", "video-files": "video/", "text-files": "text/"}
    if any(action.find(kind) is not None and mime.startswith(prefix) for kind, prefix in kinds.items()):
        return True
    return action.find("other-files") is not None and not any(mime.startswith(p) for p in kinds.values())


kind, menu, entry, path = sys.argv[1:5]
if kind == "dolphin":
    offered = type_listed(file_type(path), key_file_groups(menu)["Desktop Entry"].get("MimeType", ""))
elif kind == "nemo":
    offered = nemo_offers(key_file_groups(menu)["Nemo Action"], path)
elif kind == "thunar":
    action = next(a for a in ElementTree.parse(menu).getroot() if a.findtext("unique-id") == entry)
    offered = thunar_offers(action, path)
else:
    sys.exit("unknown kind " + kind)
sys.exit(0 if offered else 1)
