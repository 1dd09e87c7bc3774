#!/usr/bin/env python3
"""The layering rule, read from the includes.

text/ <- platform/ <- names/ <- zip/ <- check/; platform/ <- editor/ and net/; zip/, net/,
check/ <- listing/ (the one archive source and the listing) <- shell/ <- qt/, win32/; and
listing/ <- cli/, which includes neither shell/ nor editor/. An include may only run down
these lines or stay in its own folder, none runs in a circle, and no Qt or Windows header
reaches the core (text/, platform/ and net/ but their *_win32 files, names/, zip/, editor/,
check/, listing/, shell/).

Usage: check_layers.py ROOT      checks the tree at ROOT; exit 1 and one line per fault
       check_layers.py --self-test  shows that planted faults are caught
"""
import pathlib
import re
import sys
import tempfile

# What each folder may include besides itself.
BELOW = {
    "text": set(),
    "platform": {"text"},
    "names": {"platform", "text"},
    "zip": {"names", "platform", "text"},
    "editor": {"platform", "text"},
    "net": {"platform", "text"},
    "check": {"zip", "names", "platform", "text"},
    "listing": {"check", "net", "zip", "names", "platform", "text"},
    "shell": {"listing", "net", "zip", "names", "editor", "platform", "text"},
    "qt": {"shell", "listing", "net", "zip", "names", "editor", "platform", "text"},
    "win32": {"shell", "listing", "net", "zip", "names", "editor", "platform", "text"},
    "cli": {"listing", "check", "net", "zip", "names", "platform", "text"},
}
CORE = {"text", "platform", "names", "zip", "editor", "net", "check", "listing", "shell"}
# Rooms whose *_win32 files are the system's own code.
SYSTEM_SEAMS = {"platform", "net"}
# Folders of the tree that no program code may include.
OTHERS = {"tests", "bench", "fuzz", "resources", "scripts"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
WINDOWS_HEADERS = {"windows.h", "commdlg.h", "commctrl.h", "shellapi.h", "shlobj.h", "ole2.h",
                   "oleacc.h", "objbase.h", "uiautomation.h", "uxtheme.h", "dwmapi.h", "io.h"}


def toolkit_header(name):
    base = name.split("/")[-1]
    if base.lower() in WINDOWS_HEADERS or re.match(r"^win[a-z0-9_]*\.h$", base.lower()):
        return "a Windows header"
    if re.match(r"^Q[A-Z]\w*$", base) or name.startswith(("QtCore/", "QtGui/", "QtWidgets/")):
        return "a Qt header"
    return None


def faults(root):
    root = pathlib.Path(root)
    found = []
    for folder in BELOW:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            windows_file = folder in SYSTEM_SEAMS and path.stem.endswith("_win32")
            for number, text in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(text)
                if not match:
                    continue
                name = match.group(2)
                where = f"{relative}:{number}: {name}"
                kind = toolkit_header(name) if match.group(1) == "<" else None
                if kind and folder in CORE and not windows_file:
                    found.append(f"{where}: {kind} in {folder}/, which builds without a toolkit")
                    continue
                target = name.split("/")[0] if "/" in name else None
                if target in OTHERS:
                    found.append(f"{where}: {folder}/ may not include {target}/")
                elif target in BELOW and target != folder and target not in BELOW[folder]:
                    found.append(f"{where}: runs up or sideways, {folder}/ -> {target}/")
    return found


def circles(table=None):
    """Rooms that reach themselves through the table: it must stay a one-way ladder."""
    table = BELOW if table is None else table
    found = []
    for start in table:
        seen, todo = set(), list(table[start])
        while todo:
            room = todo.pop()
            if room == start:
                found.append(f"layers table: {start}/ reaches itself")
                break
            if room not in seen:
                seen.add(room)
                todo.extend(table.get(room, ()))
    return found


def self_test():
    planted = {
        "zip/reader.cpp": '#include "listing/listing.h"\n',
        "zip/records.h": '#include "editor/document.h"\n',
        "editor/view.h": "#include <QWidget>\n",
        "shell/commands.cpp": "#include <windows.h>\n",
        "shell/form.cpp": '#include "qt/memo.h"\n',
        "platform/file_posix.cpp": '#include "tests/support/temp_file.h"\n',
        "qt/window.cpp": '#include "win32/memo.h"\n',
        "zip/unzipper.cpp": '#include "check/archive_check.h"\n',
        "listing/listing.h": '#include "editor/document.h"\n',
        "check/layout.cpp": '#include "listing/listing.h"\n',
        "check/report.h": '#include "editor/document.h"\n',
        "check/names.cpp": "#include <QString>\n",
        "qt/window.h": '#include "check/archive_check.h"\n',
        "zip/unzipper.h": '#include "net/remote_stream.h"\n',
        "text/utf.cpp": '#include "platform/exceptions.h"\n',
        "text/format.h": '#include "zip/entries.h"\n',
        "platform/text_file.cpp": '#include "net/url.h"\n',
        "net/remote_file.cpp": '#include "listing/listing.h"\n',
        "net/url.h": '#include "check/report.h"\n',
        "check/duplicates.cpp": '#include "net/url.h"\n',
        "net/http_request_posix.cpp": "#include <QNetworkReply>\n",
        "text/visible_text.h": "#include <windows.h>\n",
        "names/name_code_page.cpp": '#include "zip/entries.h"\n',
        "net/remote_stream.h": '#include "zip/records.h"\n',
        "cli/forms.cpp": '#include "shell/window_commands.h"\n',
        "listing/listing.cpp": '#include "shell/memo_lines.h"\n',
        "zip/file_reader.cpp": '#include "listing/archive_source.h"\n',
        "editor/search.cpp": '#include "net/url.h"\n',
    }
    allowed = {
        "platform/os_file_win32.cpp": "#include <windows.h>\n",
        "listing/archive_source.cpp": '#include "zip/unzipper.h"\n#include "net/url.h"\n',
        "shell/window_commands.cpp": '#include "shell/window_commands.h"\n',
        "qt/memo.cpp": '#include <QWidget>\n#include "editor/editor.h"\n',
        "win32/memo.cpp": '#include <windows.h>\n#include "listing/listing.h"\n',
        "cli/main.cpp": '#include "listing/listing.h"\n#include <vector>\n',
        "cli/check_forms.h": '#include "check/archive_check.h"\n#include "net/archive_path.h"\n',
        "check/archive_check.cpp": '#include "check/report.h"\n#include "zip/unzipper.h"\n',
        "net/http_request_win32.cpp": "#include <windows.h>\n#include <winhttp.h>\n",
        "net/remote_file.h": '#include "platform/stream.h"\n#include "text/format.h"\n',
        "listing/archive_source.h": '#include "net/remote_stream.h"\n#include "platform/file_stream.h"\n',
        "platform/text_file.h": '#include "text/utf.h"\n',
    }
    with tempfile.TemporaryDirectory() as tree:
        for name, text in {**planted, **allowed}.items():
            path = pathlib.Path(tree) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        caught = faults(tree)
    missed = [name for name in planted if not any(f.startswith(name + ":") for f in caught)]
    wrong = [f for f in caught if f.split(":")[0] in allowed]
    for name in missed:
        print(f"self-test: the planted fault in {name} was not caught")
    for fault in wrong:
        print(f"self-test: an allowed include was taken for a fault: {fault}")
    circular = {**BELOW, "text": {"net"}}
    circle_missed = not circles(circular) or circles()
    if circle_missed:
        print("self-test: a table where text/ reaches net/ and back was not caught")
    print(f"self-test: {len(planted) - len(missed)} of {len(planted)} planted faults caught")
    return 1 if missed or wrong or circle_missed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = circles() + faults(sys.argv[1])
    for fault in found:
        print(fault)
    print(f"layers: {len(found)} includes run the wrong way" if found else
          "layers: every include runs down the layers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
