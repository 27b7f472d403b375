// The whole CI flow of a simctl client, driven through node-simctl's public API against iossim
// behind the build's xcrun entry: list, create, boot, wait for the boot, install hello.app,
// launch it, a screenshot checked pixel by pixel, the dark appearance and its screenshot, the
// app's containers, the launch environment, terminate, shutdown twice, erase, delete.
// The client finds the entry through XCRUN_BINARY; the devices live in a scratch set
// (IOSSIM_HOME), never the user's.
import fs from 'node:fs';
import path from 'node:path';

import {
  BUNDLE_ID, DEVICE_TYPE, RUNTIME_VERSION, client, expect, finish, greetingPasses, options, processAlive,
  sanitizerReports, scratch, step, trackApp, waitUntil,
} from './client_support.mjs';

const opts = options();
const {folder, set} = scratch();
process.env.IOSSIM_HOME = set;
const simctl = client();
const shot = path.join(folder, 'screenshot.png');

function inside(parent, child) {
  const relative = path.relative(fs.realpathSync(parent), fs.realpathSync(child));
  return relative !== '' && !relative.startsWith('..') && !path.isAbsolute(relative);
}

async function state(udid) {
  const devices = await simctl.getDevices(RUNTIME_VERSION);
  return devices.find((d) => d.udid === udid)?.state;
}

let failure = null;
try {
  await step('getDevices: a new set holds an iPhone 14 on iOS 17.0', async () => {
    const devices = await simctl.getDevices();
    expect(Array.isArray(devices[RUNTIME_VERSION]), `no ${RUNTIME_VERSION} in ${JSON.stringify(Object.keys(devices))}`);
    const names = devices[RUNTIME_VERSION].map((d) => d.name);
    expect(names.includes(DEVICE_TYPE), `no "${DEVICE_TYPE}" among ${JSON.stringify(names)}`);
  });

  const udid = await step(`createDevice('client flow', '${DEVICE_TYPE}', '${RUNTIME_VERSION}')`, async () => {
    const made = await simctl.createDevice('client flow', DEVICE_TYPE, RUNTIME_VERSION);
    expect(/^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$/.test(made), `not a UDID: ${JSON.stringify(made)}`);
    const listed = (await simctl.getDevices(RUNTIME_VERSION)).find((d) => d.udid === made);
    expect(listed?.name === 'client flow' && listed.state === 'Shutdown', `listed as ${JSON.stringify(listed)}`);
    return made;
  });
  simctl.udid = udid;

  await step('bootDevice', async () => {
    await simctl.bootDevice();
  });

  await step('startBootMonitor: fulfilled once booted', async () => {
    const monitor = await simctl.startBootMonitor({timeout: 60_000});
    expect(!monitor.isRunning, 'bootstatus still runs after the client saw it finish');
    expect((await state(udid)) === 'Booted', `state ${await state(udid)}`);
  });

  await step(`installApp(${path.basename(opts.app)})`, async () => {
    await simctl.installApp(opts.app);
  });

  const pid = await step(`launchApp('${BUNDLE_ID}')`, async () => {
    const out = await simctl.launchApp(BUNDLE_ID);
    const match = /^org\.sprig\.hello: (\d+)$/.exec(out);
    expect(match, `launch printed ${JSON.stringify(out)}, not "${BUNDLE_ID}: PID"`);
    const launched = Number(match[1]);
    trackApp(launched);
    expect(processAlive(launched), `the app's process ${launched} is not running`);
    return launched;
  });

  await step('getAppearance: light', async () => {
    const appearance = await simctl.getAppearance();
    expect(appearance === 'light', `getAppearance() = ${JSON.stringify(appearance)}`);
  });

  await step('getScreenshot: the light greeting, pixel by pixel', async () => {
    const base64 = await simctl.getScreenshot();
    await greetingPasses(opts, base64, 'light', shot);
  });

  await step("setAppearance('dark'), getAppearance: dark", async () => {
    await simctl.setAppearance('dark');
    const appearance = await simctl.getAppearance();
    expect(appearance === 'dark', `getAppearance() = ${JSON.stringify(appearance)}`);
  });

  await step('getScreenshot: the dark greeting, pixel by pixel', async () => {
    // The app draws the switch at its next refresh: the first screenshot may still be light.
    await waitUntil('a dark greeting', 5000, async () => greetingPasses(opts, await simctl.getScreenshot(), 'dark', shot));
  });

  await step(`getAppContainer('${BUNDLE_ID}'): the installed bundle, in the set`, async () => {
    const bundle = await simctl.getAppContainer(BUNDLE_ID);
    expect(path.isAbsolute(bundle) && bundle.endsWith('.app'), `not an app's folder: ${JSON.stringify(bundle)}`);
    expect(fs.statSync(bundle).isDirectory() && fs.existsSync(path.join(bundle, 'Info.plist')), `${bundle} holds no Info.plist`);
    expect(inside(path.join(set, udid), bundle), `${bundle} is not inside the device's folder`);
  });

  const dataContainer = await step(`getAppContainer('${BUNDLE_ID}', 'data'): the data container`, async () => {
    const data = await simctl.getAppContainer(BUNDLE_ID, 'data');
    expect(path.isAbsolute(data) && fs.statSync(data).isDirectory(), `not a folder: ${JSON.stringify(data)}`);
    expect(fs.statSync(path.join(data, 'Documents')).isDirectory(), `${data} has no Documents`);
    expect(inside(path.join(set, udid), data), `${data} is not inside the device's folder`);
    return data;
  });

  await step("getEnv('SIMULATOR_UDID') is the device's UDID", async () => {
    const value = await simctl.getEnv('SIMULATOR_UDID');
    expect(value?.trim() === udid, `getEnv('SIMULATOR_UDID') = ${JSON.stringify(value)}`);
  });

  await step("getEnv('NO_SUCH_VAR') is null", async () => {
    const value = await simctl.getEnv('NO_SUCH_VAR');
    expect(value === null, `getEnv('NO_SUCH_VAR') = ${JSON.stringify(value)}`);
  });

  await step(`terminateApp('${BUNDLE_ID}'): the app's process ends`, async () => {
    await simctl.terminateApp(BUNDLE_ID);
    await waitUntil(`the end of the app's process ${pid}`, 10_000, () => (processAlive(pid) ? undefined : true));
    expect((await state(udid)) === 'Booted', 'the device is no longer booted: terminate ends the app, not the device');
  });

  await step('the app wrote no sanitizer report', async () => {
    const reports = sanitizerReports(set);
    expect(reports.length === 0, reports.join('\n'));
  });

  await step('shutdownDevice', async () => {
    await simctl.shutdownDevice();
    expect((await state(udid)) === 'Shutdown', `state ${await state(udid)}`);
  });

  await step('shutdownDevice again: tolerated by the client', async () => {
    await simctl.shutdownDevice();
  });

  await step('eraseDevice: the app and its data are gone', async () => {
    await simctl.eraseDevice();
    expect(!fs.existsSync(dataContainer), `${dataContainer} is still there`);
    let error = null;
    try {
      await simctl.getAppContainer(BUNDLE_ID);
    } catch (e) {
      error = e;
    }
    expect(error, `getAppContainer('${BUNDLE_ID}') still answers after the erase`);
    expect((await state(udid)) === 'Shutdown', `state ${await state(udid)} after the erase`);
  });

  await step('deleteDevice: gone from getDevices', async () => {
    await simctl.deleteDevice();
    const left = (await simctl.getDevices(RUNTIME_VERSION)).filter((d) => d.udid === udid);
    expect(left.length === 0, `still listed: ${JSON.stringify(left)}`);
    expect(!fs.existsSync(path.join(set, udid)), `the device's folder ${udid} is still in the set`);
  });
} catch (e) {
  failure = e;
}
await finish(folder, simctl, failure);
