#!/usr/bin/env python3
"""fendrel-list --check --sarif: a SARIF 2.1.0 log that Microsoft's validator accepts, with the
same findings as --check --json, one rule per finding id, and the id lists of --help, README.md
and the manual page naming every rule.

Usage: sarif_check.py FENDREL_LIST VALIDATOR README MANUAL

VALIDATOR is Sarif.Multitool (scripts/setup.sh test installs it from the npm registry). A
result of level "error" from its validation fails; its warnings (a tool URI, regions of text
files) are printed. Exits 1 on any difference.
"""
import json
import shutil
import os
import re
import subprocess
import sys
import tempfile
import zipfile

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


def make_archives(folder):
    clean = os.path.join(folder, "clean.zip")
    with zipfile.ZipFile(clean, "w") as z:
        z.writestr("docs/readme.txt", "hello")
    hostile = os.path.join(folder, "hostile name.zip")
    with zipfile.ZipFile(hostile, "w") as z:
        z.writestr("../evil.txt", "x")
        z.writestr("caf\u00e9/what?.txt", "y")
        z.writestr("CAF\u00c9/WHAT?.txt", "y")
    prefixed = os.path.join(folder, "prefixed.zip")
    with open(prefixed, "wb") as out:
        out.write(b"x" * 138 + open(clean, "rb").read())
    text = os.path.join(folder, "text.zip")
    with open(text, "w") as out:
        out.write("not an archive")
    return [clean, hostile, prefixed, text]


def level(severity):
    return {"error": "error", "warn": "warning", "info": "note"}[severity]


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    program, validator, readme, manual = sys.argv[1:]
    if not os.access(validator, os.X_OK):
        print(f"the SARIF validator is not installed ({validator}): run scripts/setup.sh test")
        return 1
    with tempfile.TemporaryDirectory() as folder:
        archives = make_archives(folder)
        run = subprocess.run([program, "--check", "--sarif", *archives], capture_output=True)
        check("exit status", run.returncode, 1)
        log_path = os.path.join(folder, "check.sarif")
        open(log_path, "wb").write(run.stdout)
        verdict = os.path.join(folder, "validation.sarif")
        validation = subprocess.run([validator, "validate", log_path, "-o", verdict],
                                    capture_output=True, text=True)
        check("the validator's exit status", validation.returncode, 0)
        for result in json.load(open(verdict))["runs"][0].get("results", []):
            said = f"{result['ruleId']}: {result['message'].get('arguments')}"
            if result.get("level", "warning") == "error":
                failures.append(f"the validator: {said}")
            else:
                print(f"the validator warns (accepted): {said}")

        log = json.loads(run.stdout)
        check("version", log["version"], "2.1.0")
        check("runs", len(log["runs"]), 1)
        run0 = log["runs"][0]
        driver = run0["tool"]["driver"]
        version = subprocess.run([program, "--version"], capture_output=True, text=True).stdout
        check("driver", (driver["name"], driver["version"]), tuple(version.split()))
        rules = [rule["id"] for rule in driver["rules"]]
        check("rules are unique", len(rules), len(set(rules)))
        for rule in driver["rules"]:
            for key in ("shortDescription", "fullDescription", "help"):
                if not rule[key]["text"]:
                    failures.append(f"rule {rule['id']}: no {key}")

        expected = []
        for archive in archives:
            lines = subprocess.run([program, "--check", "--json", archive],
                                   capture_output=True).stdout.decode().splitlines()
            expected += [json.loads(line) for line in lines
                         if json.loads(line)["type"] == "finding"]
        results = run0["results"]
        check("results", len(results), len(expected))
        for result, finding in zip(results, expected):
            where = f"result for {finding['id']} in {finding['archive']}"
            check(f"{where}: rule", result["ruleId"], finding["id"])
            check(f"{where}: rule index", rules[result["ruleIndex"]], finding["id"])
            check(f"{where}: level", result["level"], level(finding["severity"]))
            check(f"{where}: message", result["message"]["text"], finding["message"])
            location = result["locations"][0]
            uri = location["physicalLocation"]["artifactLocation"]["uri"]
            check(f"{where}: uri", uri, "file://" + finding["archive"].replace(" ", "%20"))
            if finding["entry"] is None:
                check(f"{where}: no logical location", "logicalLocations" in location, False)
            else:
                logical = location["logicalLocations"][0]
                check(f"{where}: entry", (logical["name"], logical["properties"]["entryIndex"]),
                      (finding["name"], finding["entry"]))
        invocation = run0["invocations"][0]
        check("execution", invocation["executionSuccessful"], False)
        notes = invocation.get("toolExecutionNotifications", [])
        check("notifications", [n["message"]["text"] for n in notes],
              [f"Corrupt ZIP file {archives[2]}.", f"Corrupt ZIP file {archives[3]}."])

        # README's recipe for CI: NUL-ended names through --files-from, a name with a space and
        # a "#" whole, and an empty list an empty, valid log.
        recipe = re.search(r"status=0\n(.*?)\[ \"\$status\" -le 1 \]", open(readme).read(),
                           re.S)
        check("README's CI recipe", bool(recipe), True)
        if recipe:
            script = "status=0\n" + recipe.group(1) + '[ "$status" -le 1 ]'
            repository = os.path.join(folder, "repository")
            os.makedirs(repository)
            subprocess.run(["git", "init", "-q", repository], check=True)
            env = dict(os.environ, PATH=os.path.dirname(program) + os.pathsep + os.environ["PATH"])
            for names in ([], ["a b#c.zip"]):
                for name in names:
                    shutil.copy(archives[0], os.path.join(repository, name))
                    subprocess.run(["git", "-C", repository, "add", name], check=True)
                done = subprocess.run(["bash", "-c", script], cwd=repository, env=env,
                                      capture_output=True, text=True)
                check(f"the recipe over {names}: status", done.returncode, 0)
                recipe_log = os.path.join(repository, "fendrel.sarif")
                validated = subprocess.run([validator, "validate", recipe_log, "-o",
                                            os.path.join(folder, f"recipe-{len(names)}.sarif")],
                                           capture_output=True, text=True)
                check(f"the recipe over {names}: a valid log", validated.returncode, 0)
                uris = [r["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]
                        for r in json.load(open(recipe_log))["runs"][0]["results"]]
                check(f"the recipe over {names}: no archive split", all("%23" in u or "#" not in u
                                                                          for u in uris), True)

        clean = subprocess.run([program, "--check", "--sarif", archives[0]], capture_output=True)
        check("a clean archive: status and results",
              (clean.returncode, json.loads(clean.stdout)["runs"][0]["results"]), (0, []))

    usage = subprocess.run([program, "--help"], capture_output=True, text=True).stdout
    texts = {"--help": usage, "README.md": open(readme).read(),
             "the manual page": open(manual).read().replace("\\-", "-")}
    for where, text in texts.items():
        missing = [r for r in rules if not re.search(r"(?<![\w.-])" + re.escape(r) + r"(?![\w-])", text)]
        if missing:
            failures.append(f"{where} does not list {' '.join(missing)}")

    for failure in failures:
        print(failure)
    print(f"SARIF: {len(failures)} faults" if failures else
          f"SARIF: valid, {len(rules)} rules, every finding as in --json, every id documented")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
