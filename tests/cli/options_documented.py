#!/usr/bin/env python3
"""fendrel-list's options and code pages, told alike everywhere they are told.

The option table makes --help and the manual page's OPTIONS section; README.md is written by
hand. Every option that --help gives must be in README.md and the manual page, and every code
page that --code-page takes must be listed in both, so that none can be added in one place
and forgotten in the other.

Usage: options_documented.py FENDREL_LIST README MANUAL
"""
import re
import subprocess
import sys


def main():
    program, readme, manual = sys.argv[1:]
    usage = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    options = set()
    for line in usage.splitlines():
        # "  -l, --long   ...", "  --code-page CP  ...": the spellings before the text.
        match = re.match(r"^  (-[-\w]+(?:, -[-\w]+)?)", line)
        if match:
            options.update(name.strip() for name in match.group(1).split(","))
    pages = re.search(r"or one of ((?:\d+\s+)+\d+)", usage)
    if not options or not pages:
        print("options_documented: --help lists no options or no code pages")
        return 1
    pages = pages.group(1).split()
    texts = {"README.md": open(readme, encoding="utf-8").read(),
             "the manual page": open(manual, encoding="utf-8").read().replace("\\-", "-")}
    missing = []
    for where, text in texts.items():
        missing += [f"{where} does not name {option}" for option in sorted(options)
                    if not re.search(re.escape(option) + r"(?![-\w])", text)]
        missing += [f"{where} does not list code page {page}" for page in pages
                    if not re.search(r"(?<![\d.])" + page + r"(?!\d)", text)]
    for line in missing:
        print(line)
    print(f"options_documented: {len(options)} options and {len(pages)} code pages, "
          f"{len(missing)} left out")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
