#!/usr/bin/env python3
"""fendrel-list's completions typed as a user types them: Tab in a real interactive bash, zsh and
fish, each in a pseudo-terminal, completes an archive, an option and a code page, and no shell
writes an error line while it does. A shell that is not installed is said and left out.

Usage: completions_typed.py BASH_FILE ZSH_FILE FISH_FILE
"""
import os
import shutil
import sys
import tempfile

import pexpect

PROMPT = "READY> "
# What a shell's complaints start with, whichever shell it is.
ERRORS = ("bad option", "command not found", "error", "Error", "not found", "unknown",
          "parse error", "no such")


def shells(bash_file, zsh_file, fish_file, folder):
    functions = os.path.join(folder, "functions")
    os.makedirs(functions)
    shutil.copy(zsh_file, os.path.join(functions, "_fendrel-list"))
    found = []
    if shutil.which("bash") and os.path.exists("/usr/share/bash-completion/bash_completion"):
        found.append(("bash", ["bash", "--norc", "--noprofile", "-i"],
                      [". /usr/share/bash-completion/bash_completion", f". {bash_file}",
                       "bind 'set show-all-if-ambiguous on'", f"PS1='{PROMPT}'"]))
    if shutil.which("zsh"):
        found.append(("zsh", ["zsh", "-f", "-i"],
                      [f"fpath=({functions} $fpath)", "autoload -U compinit", "compinit -u -D",
                       f"PS1='{PROMPT}'"]))
    if shutil.which("fish"):
        found.append(("fish", ["fish", "--no-config", "-i"],
                      [f"source {fish_file}",
                       f"function fish_prompt; echo -n '{PROMPT}'; end"]))
    return found


def typed(shell, setup, folder, line, wanted):
    """What the terminal shows after line and a Tab, up to what Tab should bring (or all it
    brought in 10 s), and then up to the next prompt."""
    child = pexpect.spawn(shell[0], shell[1:], cwd=folder, encoding="utf-8", timeout=10,
                          dimensions=(40, 200), env=dict(os.environ, TERM="dumb", HOME=folder))
    for command in setup:
        child.sendline(command)
    child.sendline("echo SET''UP")
    child.expect("SETUP")
    child.expect_exact(PROMPT)
    child.send(line + "\t")
    shown = ""
    try:
        child.expect_exact(wanted)
        shown = child.before + child.after
    except pexpect.TIMEOUT:
        shown = child.before
    child.sendcontrol("c")
    try:
        child.expect_exact(PROMPT)
        shown += child.before
    except (pexpect.TIMEOUT, pexpect.EOF):
        pass
    child.close(force=True)
    return shown


def main():
    bash_file, zsh_file, fish_file = (os.path.abspath(f) for f in sys.argv[1:4])
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for name in ("a-archive.zip", "b-notes.txt"):
            open(os.path.join(folder, name), "w").close()
        found = shells(bash_file, zsh_file, fish_file, folder)
        for name in ("bash", "zsh", "fish"):
            if name not in [s[0] for s in found]:
                print(f"completions_typed: {name} is not installed, left out")
        for name, shell, setup in found:
            for line, wanted in (("fendrel-list a-", "a-archive.zip"),
                                 ("fendrel-list --ch", "--check"),
                                 ("fendrel-list --code-page 2086", "20866")):
                shown = typed(shell, setup, folder, line, wanted)
                if wanted not in shown:
                    failures.append(f"{name}: {line!r} + Tab shows no {wanted!r}: {shown[-300:]!r}")
                bad = [l for l in shown.splitlines() if any(e in l for e in ERRORS)]
                if bad:
                    failures.append(f"{name}: {line!r} + Tab writes errors: {bad[:3]!r}")
    for failure in failures:
        print(failure)
    print("completions_typed: " + (f"{len(failures)} failed" if failures else "all passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
