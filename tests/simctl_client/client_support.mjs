// What both client scripts share: their command line, a scratch device set, steps that print
// themselves and name the step and the client's error when they fail, bounded waits, and the
// end of the run (every device of the scratch set shut down, the set removed).
//
// Command line: --xcrun PATH (the build's xcrun entry), --app PATH (hello.app),
// --greeting-check PATH (the greeting's pixel check as a command).
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';

import {Simctl} from 'node-simctl';

export const DEVICE_TYPE = 'iPhone 14';
export const RUNTIME_VERSION = '17.0';
export const BUNDLE_ID = 'org.sprig.hello';
// Each call of the client ends within this (node-simctl's own default is 10 minutes).
const CALL_TIMEOUT_MS = 90_000;

// `xcrunBy`: how the client finds the xcrun entry, 'XCRUN_BINARY' (as on a Mac whose Xcode is
// elsewhere) or 'PATH' (its folder first there, the entry named xcrun).
export function options(xcrunBy = 'XCRUN_BINARY') {
  const {values} = parseArgs({
    options: {
      xcrun: {type: 'string'},
      app: {type: 'string'},
      'greeting-check': {type: 'string'},
    },
  });
  for (const name of ['xcrun', 'app', 'greeting-check']) {
    if (!values[name]) {
      console.error(`usage: node ${path.basename(process.argv[1])} --xcrun PATH --app PATH.app --greeting-check PATH`);
      process.exit(2);
    }
    values[name] = path.resolve(values[name]);
  }
  if (xcrunBy === 'PATH') {
    delete process.env.XCRUN_BINARY;
    process.env.PATH = `${path.dirname(values.xcrun)}${path.delimiter}${process.env.PATH ?? ''}`;
  } else {
    process.env.XCRUN_BINARY = values.xcrun;
  }
  return {xcrun: values.xcrun, app: values.app, greetingCheck: values['greeting-check']};
}

// A scratch folder, removed by finish(). The set inside does not exist yet, so that iossim
// makes it and fills it with its default devices. The path stays short: a device's control
// socket lives inside it.
export function scratch() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'sprig-client-'));
  return {folder, set: path.join(folder, 'set')};
}

export function client(extra = {}) {
  return new Simctl({execTimeout: CALL_TIMEOUT_MS, ...extra});
}

export class CheckFailed extends Error {}

export function expect(condition, what) {
  if (!condition) throw new CheckFailed(what);
}

let stepNumber = 0;
const tally = {passed: 0, failed: []};

// Runs one step of the flow, prints it with its time, and on failure throws an error that names
// the step and carries the client's message (and iossim's stderr, when the client has it).
export async function step(name, body) {
  stepNumber += 1;
  const label = `step ${stepNumber}: ${name}`;
  const start = performance.now();
  try {
    const result = await body();
    console.log(`${label}: ok (${Math.round(performance.now() - start)} ms)`);
    tally.passed += 1;
    return result;
  } catch (e) {
    console.log(`${label}: FAILED (${Math.round(performance.now() - start)} ms)`);
    const detail = e instanceof CheckFailed ? e.message : `the client's error: ${e?.message ?? e}`;
    const stderr = e?.stderr && !String(e.message).includes(e.stderr.trim()) ? `\niossim's stderr: ${e.stderr.trim()}` : '';
    const error = new Error(`${label} failed: ${detail}${stderr}`, {cause: e});
    tally.failed.push(error.message);
    throw error;
  }
}

// A step that the steps after it do not need: its failure is counted and told at the end, and
// the run goes on.
export async function independentStep(name, body) {
  try {
    await step(name, body);
  } catch (e) {
    console.log(`  ${e.message}`);
  }
}

// Calls `probe` every `intervalMs` until it returns something other than undefined, and fails
// when `timeoutMs` runs out, with `what` and the last error or value.
export async function waitUntil(what, timeoutMs, probe, intervalMs = 100) {
  const deadline = performance.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined) return value;
      last = 'not yet';
    } catch (e) {
      last = e?.message ?? String(e);
    }
    if (performance.now() > deadline) throw new CheckFailed(`${what}: not within ${timeoutMs} ms (last: ${last})`);
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
}

export function run(program, args, timeoutMs = 30_000) {
  return new Promise((resolve) => {
    execFile(program, args, {timeout: timeoutMs}, (error, stdout, stderr) => {
      resolve({code: error ? (error.code ?? error.signal ?? 1) : 0, stdout, stderr});
    });
  });
}

// Decodes a screenshot the client returned (base64 PNG) into a file and checks it pixel by
// pixel against the greeting of `appearance` on the iPhone 14 in portrait. Returns undefined
// when it does not pass, so that waitUntil() tries again; the reason is thrown otherwise.
export async function greetingPasses(opts, base64, appearance, file) {
  fs.writeFileSync(file, Buffer.from(base64, 'base64'));
  const done = await run(opts.greetingCheck, [file, '--device', DEVICE_TYPE, '--appearance', appearance]);
  if (done.code === 0) return true;
  throw new CheckFailed(`the screenshot is not the ${appearance} greeting: ${(done.stdout + done.stderr).trim()}`);
}

// The size in the PNG's header, or a CheckFailed when the bytes are no PNG.
export function pngSize(bytes) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  expect(bytes.length > 24 && bytes.subarray(0, 8).equals(signature) && bytes.toString('latin1', 12, 16) === 'IHDR',
    `not a PNG (${bytes.length} bytes)`);
  return {width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20)};
}

// The apps' processes the run has seen: finish() checks that none outlives the set's shutdown.
const appProcesses = new Set();

export function trackApp(pid) {
  appProcesses.add(pid);
}

export function processAlive(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'latin1');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}

// What the device's apps wrote on stderr that a sanitizer wrote, from every console log in the
// set's devices' logs/ folders.
export function sanitizerReports(set) {
  const reports = [];
  let devices = [];
  try {
    devices = fs.readdirSync(set);
  } catch {
    return reports;
  }
  for (const device of devices) {
    const logs = path.join(set, device, 'logs');
    let files = [];
    try {
      files = fs.readdirSync(logs);
    } catch {
      continue;
    }
    for (const file of files) {
      const text = fs.readFileSync(path.join(logs, file), 'utf8');
      if (/ERROR: \w+Sanitizer|runtime error:|WARNING: ThreadSanitizer/.test(text)) {
        reports.push(`${path.join(device, 'logs', file)}:\n${text.slice(0, 4000)}`);
      }
    }
  }
  return reports;
}

// Ends the run: shuts every device of the scratch set down (with iossim's `shutdown all`, so
// that no app outlives the test), removes the scratch folder, tells every failure and the
// count of steps passed and failed, and exits 0 when none failed.
export async function finish(scratchFolder, simctl, error) {
  const failures = [...tally.failed];
  if (error && !failures.includes(error.message)) failures.push(error.message);
  try {
    await simctl.exec('shutdown', {args: ['all'], logErrors: false});
  } catch (e) {
    failures.push(`shutting every device of the scratch set down failed: ${e.message}`);
  }
  for (const pid of appProcesses) {
    try {
      await waitUntil(`the end of the app's process ${pid}`, 5000, () => (processAlive(pid) ? undefined : true), 50);
    } catch {
      failures.push(`the app's process ${pid} was still running 5 s after \`shutdown all\`: killed`);
      process.kill(pid, 'SIGKILL');
    }
  }
  fs.rmSync(scratchFolder, {recursive: true, force: true});
  for (const message of failures) console.error(message);
  console.log(`simctl client: ${tally.passed} passed, ${failures.length} failed`);
  process.exit(failures.length ? 1 : 0);
}
