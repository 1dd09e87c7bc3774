#!/usr/bin/env python3
"""Writes one archive per legacy code page into OUTDIR, cpNNN.zip, each of the real names of
tests/zip/make_code_page_names.py stored as its bytes in that code page without the UTF-8
flag, as Info-ZIP zip stores the names it finds on a disk under LANG=C."""
import importlib.util
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
loader = importlib.util.spec_from_file_location(
    "names", os.path.join(here, "..", "zip", "make_code_page_names.py"))
names = importlib.util.module_from_spec(loader)
loader.loader.exec_module(names)

out = os.path.abspath(sys.argv[1])
for code_page, meant in names.NAMES.items():
    with tempfile.TemporaryDirectory() as folder:
        for name in meant:
            path = os.path.join(folder.encode(), names.encoded(name, code_page))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(b"x")
        archive = os.path.join(out, "cp%d.zip" % code_page)
        if os.path.exists(archive):
            os.remove(archive)
        subprocess.run(["zip", "-q", "-r", "-X", "-D", archive, "."], cwd=folder, check=True,
                       env=dict(os.environ, LANG="C", LC_ALL="C"))
