#!/usr/bin/env python3
"""The workflow that runs hello.app on Apple's simulator, checked where it cannot run: it is
well-formed, it runs on an Intel macOS image, it keeps its output when a step fails, and every
script, CMake target, CMake setting and command-line option it uses exists in the repository.
The project's own commands are run here with the workflow's arguments, so that their own
parsing decides: scripts/ios-simulator must get past its arguments to where it says it needs
macOS, and greeting_check past its options and device name to reading the screenshot.

    check_workflow.py REPO WORKFLOW GREETING_CHECK [--fault TEXT FAULTY DIAGNOSTIC]

With --fault, the one occurrence of TEXT in the workflow is made FAULTY first, and the check
must fail with DIAGNOSTIC among its findings.
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

import yaml

INTEL_IMAGE = re.compile(r"macos-\d+-intel|macos-13")
EXPRESSION = re.compile(r"\$\{\{.*?\}\}")
VARIABLE = re.compile(r"\$\{(\w+)\}|\$(\w+)")


def cmake_files(repo):
    for top, dirs, files in os.walk(repo):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        for name in files:
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                with open(os.path.join(top, name), encoding="utf-8") as f:
                    yield f.read()


class Check:
    def __init__(self, repo, greeting_check):
        self.repo = repo
        self.greeting_check = greeting_check
        cmake = "\n".join(cmake_files(repo))
        self.targets = set(re.findall(r"add_(?:executable|library|custom_target)\(\s*(\w+)", cmake))
        self.settings = set(re.findall(r"set\(\s*(\w+)\s[^)]*\bCACHE\b", cmake))
        self.settings |= set(re.findall(r"option\(\s*(\w+)", cmake))
        self.build_dirs = set()
        self.findings = []

    def fault(self, where, text):
        self.findings.append(f"{where}: {text}")

    def workflow(self, text):
        try:
            doc = yaml.safe_load(text)
        except yaml.YAMLError as error:
            self.fault("the workflow", f"not well-formed YAML: {error}")
            return
        if not isinstance(doc, dict) or not isinstance(doc.get("jobs"), dict) or not doc["jobs"]:
            self.fault("the workflow", "no jobs")
            return
        # YAML 1.1 reads the key `on` as true.
        if "on" not in doc and True not in doc:
            self.fault("the workflow", "no `on`: nothing starts it")
        for name, job in doc["jobs"].items():
            self.job(f"job {name}", job)

    def job(self, where, job):
        runs_on = job.get("runs-on", "")
        if not isinstance(runs_on, str) or not INTEL_IMAGE.fullmatch(runs_on):
            self.fault(where, f"runs on {runs_on!r}, not an Intel macOS image (x86-64 simulator)")
        steps = job.get("steps")
        if not isinstance(steps, list) or not steps:
            self.fault(where, "no steps")
            return
        env = {k: EXPRESSION.sub("x", str(v)) for k, v in (job.get("env") or {}).items()}
        for name in env:
            if name.startswith("SPRIG_") and name not in self.settings:
                self.fault(where, f"sets {name}, which no CMake file declares")
        kept = False
        for i, step in enumerate(steps):
            at = f"{where}, step {i + 1} ({step.get('name') or step.get('uses') or '?'})"
            if ("run" in step) == ("uses" in step):
                self.fault(at, "has neither or both of run and uses")
                continue
            if "uses" in step:
                if str(step["uses"]).startswith("actions/upload-artifact@") and "failure()" in str(
                    step.get("if", "")
                ):
                    kept = True
                continue
            self.run(at, str(step["run"]), {**env, **(step.get("env") or {})})
        if not kept:
            self.fault(where, "keeps nothing when a step fails (upload-artifact if failure())")

    def run(self, at, script, env):
        script = EXPRESSION.sub("x", script).replace("\\\n", " ")
        for line in script.splitlines():
            line = VARIABLE.sub(lambda m: env.get(m.group(1) or m.group(2), "x"), line)
            try:
                words = shlex.split(line, comments=True)
            except ValueError:
                continue  # a line of a multi-line shell construct: not one of our commands
            if words:
                self.command(at, words)

    def command(self, at, words):
        program = words[0]
        if program.startswith("scripts/"):
            self.script(at, words)
        elif program.endswith("/greeting_check"):
            self.greeting(at, words)
        elif program == "cmake":
            self.cmake(at, words)

    def script(self, at, words):
        path = os.path.join(self.repo, words[0])
        if not os.access(path, os.X_OK):
            self.fault(at, f"{words[0]} is no executable script of the repository")
            return
        result = subprocess.run([path] + words[1:], capture_output=True, text=True, timeout=60,
                                cwd=self.repo, env={**os.environ, "PATH": "/usr/bin:/bin"})
        if "needs macOS" not in result.stderr:
            self.fault(at, f"{shlex.join(words)} is refused here: {result.stderr.strip()}")

    def greeting(self, at, words):
        build, _, rest = words[0].partition("/")
        folder, _, name = rest.rpartition("/")
        if build not in self.build_dirs:
            self.fault(at, f"{words[0]}: no earlier cmake -B {build}")
        lists = os.path.join(self.repo, folder, "CMakeLists.txt")
        if not os.path.exists(lists) or name not in open(lists, encoding="utf-8").read():
            self.fault(at, f"{words[0]}: {folder or '.'} builds no {name}")
        # The screenshot is not here (nor anywhere in a fresh folder): reading it is as far as
        # the command gets when its options are right.
        with tempfile.TemporaryDirectory() as scratch:
            result = subprocess.run([self.greeting_check] + words[1:], capture_output=True,
                                    text=True, timeout=60, cwd=scratch)
        if "usage: greeting_check" in result.stderr:
            self.fault(at, f"greeting_check refuses {shlex.join(words[1:])}: "
                           f"{result.stderr.splitlines()[0]}")

    def cmake(self, at, words):
        for i, word in enumerate(words):
            value = words[i + 1] if i + 1 < len(words) else ""
            if word == "--target" and value not in self.targets:
                self.fault(at, f"--target {value}: no such target")
            elif word == "-B":
                self.build_dirs.add(value)
            elif word == "-S" and not os.path.isdir(os.path.join(self.repo, value)):
                self.fault(at, f"-S {value}: no such folder")
            elif word.startswith("-D"):
                setting, _, value = word[2:].partition("=")
                setting = setting.split(":")[0]
                if not setting.startswith("CMAKE_") and setting not in self.settings:
                    self.fault(at, f"-D{setting}: no CMake file declares it")
                # A first run on a Mac must not fail on a warning no check here could see.
                if setting == "SPRIG_WERROR" and value.upper() in ("ON", "1", "TRUE", "YES"):
                    self.fault(at, "-DSPRIG_WERROR: the Mac build's warnings would be errors")


def main(argv):
    if len(argv) not in (4, 8) or (len(argv) == 8 and argv[4] != "--fault"):
        print(__doc__, file=sys.stderr)
        return 2
    repo, workflow, greeting_check = argv[1:4]
    greeting_check = os.path.abspath(greeting_check)
    if not os.access(greeting_check, os.X_OK):
        print(f"{greeting_check}: no greeting_check to run", file=sys.stderr)
        return 2
    with open(workflow, encoding="utf-8") as f:
        text = f.read()
    expected = None
    if len(argv) == 8:
        original, faulty, expected = argv[5:8]
        if text.count(original) != 1:
            print(f"the workflow does not hold {original!r} exactly once", file=sys.stderr)
            return 2
        text = text.replace(original, faulty)
    check = Check(repo, greeting_check)
    check.workflow(text)
    for finding in check.findings:
        print(finding, file=sys.stderr)
    if expected is None:
        return 1 if check.findings else 0
    if any(expected in finding for finding in check.findings):
        print(f"the check fails, as it must, with {expected!r}")
        return 0
    print(f"the check of the faulty workflow did not find {expected!r}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
