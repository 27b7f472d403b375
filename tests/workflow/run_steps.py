#!/usr/bin/env python3
"""Runs the `run:` steps of a GitHub workflow's job here, as the runner runs them, but for the
steps only a Mac can run, which are named and skipped: each step's script as it is written in
the workflow, in a workspace that holds a copy of the repository's scripts, with the job's
environment, GITHUB_ENV carried from step to step, the steps' `if:` conditions, and bash as the
workflow's default shell. `xcrun` is iossim's entry (its folder first on PATH), the devices a
scratch set's (IOSSIM_HOME), and the job's settings named by --set take the values given (the
Linux build's hello.app and greeting_check for the Mac build's). Actions (`uses:`) are not run.

    run_steps.py --workflow FILE --repo DIR --scratch DIR --xcrun PATH [--mac-only ID]...
                 [--set NAME=VALUE]... [--fault FILE TEXT FAULTY DIAGNOSTIC]

With --fault, the one occurrence of TEXT in FILE (the workflow, or a file under the repository's
scripts/) is made FAULTY in the copy first, and a step must then fail with DIAGNOSTIC in its
output.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys

import yaml

STEP_TIMEOUT = 180  # seconds; a step that takes longer is stopped and fails
EXPRESSION = re.compile(r"\$\{\{\s*(.*?)\s*\}\}")
CONDITION_TERM = re.compile(r"(success|failure|always)\(\)|env\.(\w+)\s*(==|!=)\s*''")


class Refused(Exception):
    """The workflow uses something this runner does not model: it says so and runs nothing."""


def expand(text, context):
    def value(match):
        name = match.group(1)
        if name not in context:
            raise Refused(f"expression ${{{{ {name} }}}}: only {sorted(context)} are known here")
        return context[name]
    return EXPRESSION.sub(value, str(text))


def condition_holds(condition, failed, env):
    """Evaluates an `if:` made of success(), failure(), always() and env.X ==/!= '' joined by &&."""
    if condition is None:
        return not failed
    condition = str(condition).strip()
    condition = EXPRESSION.sub(lambda m: m.group(1), condition)
    status_given = False
    holds = True
    for term in (t.strip() for t in condition.split("&&")):
        match = CONDITION_TERM.fullmatch(term)
        if not match:
            raise Refused(f"if: {condition}: the term {term!r} is not modelled here")
        function, name, operator = match.groups()
        if function:
            status_given = True
            holds &= {"success": not failed, "failure": failed, "always": True}[function]
        else:
            holds &= (env.get(name, "") == "") == (operator == "==")
    # As on GitHub, a condition without a status function holds only while every step passed.
    return holds and (status_given or not failed)


def read_github_env(path):
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if "<<" in line.partition("=")[0]:
                raise Refused("GITHUB_ENV: multi-line values are not modelled here")
            name, equals, value = line.partition("=")
            if equals:
                values[name] = value
    return values


def run_step(script, cwd, env, log):
    """Runs one step's script as `shell: bash` does; returns (exit status, its output)."""
    path = os.path.join(env["RUNNER_TEMP"], "step.sh")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    process = subprocess.Popen(["bash", "--noprofile", "--norc", "-eo", "pipefail", path],
                               cwd=cwd, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, start_new_session=True)
    try:
        output, _ = process.communicate(timeout=STEP_TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        output += f"\n(stopped: the step took longer than {STEP_TIMEOUT} s)\n"
    log.write(output)
    return process.returncode, output


class Job:
    def __init__(self, args, workspace, workflow):
        jobs = workflow.get("jobs") if isinstance(workflow, dict) else None
        if not isinstance(jobs, dict) or len(jobs) != 1:
            raise Refused("the workflow has no jobs, or more than one; this runner runs one")
        ((self.name, job),) = jobs.items()
        if not isinstance(job, dict) or not isinstance(job.get("steps"), list) or not all(
                isinstance(step, dict) for step in job["steps"]):
            raise Refused(f"job {self.name} has no list of steps, each a mapping")
        shell = ((workflow.get("defaults") or {}).get("run") or {}).get("shell")
        if shell != "bash":
            raise Refused(f"the workflow's default shell is {shell!r}; this runner runs bash")
        self.steps = job["steps"]
        self.temp = os.path.join(args.scratch, "runner-temp")
        os.makedirs(self.temp)
        self.github_env = os.path.join(args.scratch, "github-env")
        open(self.github_env, "w").close()
        self.workspace = workspace
        context = {"github.workspace": workspace}
        self.env = {k: expand(v, context) for k, v in (job.get("env") or {}).items()}
        for setting in args.set:
            name, _, value = setting.partition("=")
            if name not in self.env:
                raise Refused(f"--set {name}: the job sets no {name}")
            self.env[name] = value
        ids = {step.get("id") for step in self.steps}
        for mac_only in args.mac_only:
            if mac_only not in ids:
                raise Refused(f"--mac-only {mac_only}: the job has no step of that id")
        self.mac_only = set(args.mac_only)
        self.base = {
            **{k: v for k, v in os.environ.items() if k != "XCRUN_BINARY"},
            "PATH": os.path.dirname(os.path.abspath(args.xcrun)) + os.pathsep + os.environ["PATH"],
            "IOSSIM_HOME": os.path.join(args.scratch, "devices"),
            "GITHUB_WORKSPACE": workspace, "GITHUB_ENV": self.github_env,
            "RUNNER_TEMP": self.temp, "CI": "true",
        }

    def run(self, log):
        """Runs the steps; returns the outputs of the steps that failed, by step."""
        failures = {}
        for number, step in enumerate(self.steps, 1):
            title = f"step {number} ({step.get('name') or step.get('uses') or step.get('run')})"
            env = {**self.base, **self.env, **read_github_env(self.github_env)}
            if not condition_holds(step.get("if"), bool(failures), env):
                print(f"{title}: not run (if: {step.get('if', 'success()')})", file=log)
                continue
            if "uses" in step:
                print(f"{title}: the action {step['uses']} is not run here", file=log)
                continue
            if "run" not in step:
                raise Refused(f"{title}: neither run nor uses")
            if step.get("id") in self.mac_only:
                print(f"{title}: Mac only, not run here", file=log)
                continue
            step_env = {k: expand(v, {"github.workspace": self.workspace})
                        for k, v in (step.get("env") or {}).items()}
            print(f"{title}: running", file=log, flush=True)
            status, output = run_step(str(step["run"]), self.workspace, {**env, **step_env}, log)
            print(f"{title}: {'ok' if status == 0 else f'FAILED (exit status {status})'}",
                  file=log, flush=True)
            if status != 0:
                failures[title] = output
        return failures

    def shut_down(self):
        """Whatever a failed run left booted in the scratch set is shut down."""
        subprocess.run(["xcrun", "simctl", "shutdown", "all"], env=self.base,
                       capture_output=True, timeout=60)


def workspace_copy(args):
    """The workspace: the workflow and the repository's scripts/, with the fault made in a copy."""
    workspace = os.path.join(args.scratch, "workspace")
    shutil.copytree(os.path.join(args.repo, "scripts"), os.path.join(workspace, "scripts"))
    workflow = os.path.join(workspace, "workflow.yml")
    shutil.copyfile(args.workflow, workflow)
    if args.fault:
        name, text, faulty, _ = args.fault
        target = workflow if name == "workflow" else os.path.join(workspace, name)
        if not name == "workflow" and not name.startswith("scripts/"):
            raise Refused(f"--fault {name}: the workflow or a file under scripts/")
        with open(target, encoding="utf-8") as f:
            content = f.read()
        if content.count(text) != 1:
            raise Refused(f"{name} does not hold {text!r} exactly once")
        with open(target, "w", encoding="utf-8") as f:
            f.write(content.replace(text, faulty))
    return workspace, workflow


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--workflow", required=True)
    parser.add_argument("--repo", required=True)
    parser.add_argument("--scratch", required=True)
    parser.add_argument("--xcrun", required=True)
    parser.add_argument("--mac-only", action="append", default=[])
    parser.add_argument("--set", action="append", default=[])
    argv = sys.argv[1:]
    # The fault's texts may begin with "--", which argparse would take for options.
    fault = None
    if "--fault" in argv:
        at = argv.index("--fault")
        fault, argv = argv[at + 1:at + 5], argv[:at] + argv[at + 5:]
        if len(fault) != 4:
            parser.error("--fault takes FILE TEXT FAULTY DIAGNOSTIC")
    args = parser.parse_args(argv)
    args.fault = fault
    args.scratch = os.path.abspath(args.scratch)
    shutil.rmtree(args.scratch, ignore_errors=True)
    os.makedirs(args.scratch)
    try:
        workspace, workflow = workspace_copy(args)
        with open(workflow, encoding="utf-8") as f:
            job = Job(args, workspace, yaml.safe_load(f))
    except (Refused, OSError, yaml.YAMLError) as error:
        print(f"run_steps: {error}", file=sys.stderr)
        return 2
    try:
        failures = job.run(sys.stdout)
    except Refused as error:
        print(f"run_steps: {error}", file=sys.stderr)
        return 2
    finally:
        job.shut_down()
    if not args.fault:
        if failures:
            print(f"run_steps: failed: {', '.join(failures)}", file=sys.stderr)
            return 1
        shutil.rmtree(args.scratch, ignore_errors=True)
        return 0
    diagnostic = args.fault[3]
    found = [title for title, output in failures.items() if diagnostic in output]
    if found:
        print(f"run_steps: the faulty run fails, as it must, at {found[0]} with {diagnostic!r}")
        shutil.rmtree(args.scratch, ignore_errors=True)
        return 0
    print(f"run_steps: no failed step printed {diagnostic!r} (failed: {list(failures) or 'none'})",
          file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
