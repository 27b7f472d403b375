// node-simctl's own end-to-end suite, call for call as its public repository has it, against
// iossim behind the build's xcrun entry: the device list, create (a UDID of 36 characters, seen
// in the list at once), erase, delete, shutdown of a shut-down device, the error of a bad create,
// and on a booted device (at its home screen, no app launched): the boot monitor, the
// pasteboard, media, app info, the launch environment, device types, the full list, a
// screenshot, appearance, content size and increased contrast.
// Its device type is ours (iPhone 14: the suite's default, iPhone X or 11, is not a type here),
// its SDK the newest listed, as the suite picks it. The client finds the xcrun entry on PATH,
// and is given the set as devicesSetPath (`--set`); IOSSIM_HOME points elsewhere and must stay
// untouched.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {randomUUID} from 'node:crypto';

import {DEVICE_TYPE, client, expect, finish, independentStep, options, pngSize, scratch, step} from './client_support.mjs';

options('PATH');
const {folder, set} = scratch();
const untouched = path.join(folder, 'home-not-used');
process.env.IOSSIM_HOME = untouched;
const simctl = client({devicesSetPath: set});

async function rejected(promise) {
  try {
    await promise;
  } catch (e) {
    return e;
  }
  return null;
}

// In the set given with --set, not anywhere else.
function inTheSet(udid) {
  return fs.existsSync(path.join(set, udid, 'device.json'));
}

let failure = null;
try {
  const sdk = await step('getDevices: the SDKs that have devices', async () => {
    const devices = await simctl.getDevices();
    const sdks = Object.keys(devices).filter((k) => devices[k].length > 0).sort((a, b) => Number(a) - Number(b));
    expect(sdks.length > 0, 'no SDK with devices');
    const first = devices[sdks.at(-1)][0];
    for (const key of ['name', 'sdk', 'state', 'udid']) expect(key in first, `a device has no ${key}: ${JSON.stringify(first)}`);
    return sdks.at(-1);
  });
  console.log(`  SDK ${sdk}`);

  await independentStep('createDevice with a random name: a UDID of 36 characters', async () => {
    const name = `node-simctl test ${Math.floor((Math.random() + 1) * 100)}`;
    const udid = await simctl.createDevice(name, DEVICE_TYPE, sdk);
    expect(typeof udid === 'string' && udid.length === 36, `createDevice returned ${JSON.stringify(udid)}`);
    expect(inTheSet(udid), `${udid} is not in the --set folder`);
    simctl.udid = udid;
    await simctl.deleteDevice();
    simctl.udid = null;
  });

  await independentStep('createDevice: seen in the device list right away', async () => {
    const before = (await simctl.getDevices())[sdk].length;
    simctl.udid = await simctl.createDevice('node-simctl test', DEVICE_TYPE, sdk);
    const after = (await simctl.getDevices())[sdk].length;
    expect(after === before + 1, `${before} devices before, ${after} after`);
    await simctl.deleteDevice();
    simctl.udid = null;
  });

  // "device manipulation": each case on a device of its own, deleted after it.
  const manipulation = [
    ['getDevices(sdk) includes the name', async () => {
      const names = (await simctl.getDevices(sdk)).map((d) => d.name);
      expect(names.includes('node-simctl test'), `not among ${JSON.stringify(names)}`);
    }],
    ['eraseDevice(16000)', async () => {
      await simctl.eraseDevice(16000);
    }],
    ['deleteDevice, then absent from getDevices(sdk)', async () => {
      await simctl.deleteDevice();
      const udids = (await simctl.getDevices(sdk)).map((d) => d.udid);
      expect(!udids.includes(simctl.udid), `${simctl.udid} still listed`);
      simctl.udid = null;
    }],
    ['shutdownDevice of a shut-down device is not rejected', async () => {
      await simctl.shutdownDevice();
    }],
  ];
  for (const [name, body] of manipulation) {
    await independentStep(`device manipulation: ${name}`, async () => {
      simctl.udid = await simctl.createDevice('node-simctl test', DEVICE_TYPE, sdk);
      try {
        await body();
      } finally {
        if (simctl.udid) await simctl.deleteDevice();
        simctl.udid = null;
      }
    });
  }

  // The suite calls createDevice('foo', 'bar', 'baz'); node-simctl 9.1.1 itself rejects that with
  // "Unable to parse version 'baz'" before it asks simctl anything, so its nice error, the
  // one from simctl's refusal of the type, is asked for with a version it can parse.
  await independentStep("createDevice('foo', 'bar', 'baz') is rejected", async () => {
    expect(await rejected(simctl.createDevice('foo', 'bar', 'baz')), 'not rejected');
  });
  await independentStep(`createDevice('foo', 'bar', '${sdk}') is rejected with a nice error`, async () => {
    const error = await rejected(simctl.createDevice('foo', 'bar', sdk));
    expect(error, 'not rejected');
    expect(error.message.includes("Could not create simulator with name 'foo', device type id 'bar'"), `rejected with: ${error.message}`);
  });

  // "on booted simulator"
  const baseUdid = await step('createDevice, bootDevice, startBootMonitor', async () => {
    simctl.udid = await simctl.createDevice('runningSimTest', DEVICE_TYPE, sdk);
    await simctl.bootDevice();
    await simctl.startBootMonitor({timeout: 60_000});
    return simctl.udid;
  });

  const booted = [
    ['startBootMonitor is fulfilled on a booted device', async () => {
      await simctl.startBootMonitor();
    }],
    ["startBootMonitor of 'blabla' is rejected (timeout 1000)", async () => {
      simctl.udid = 'blabla';
      try {
        expect(await rejected(simctl.startBootMonitor({timeout: 1000})), 'fulfilled');
      } finally {
        simctl.udid = baseUdid;
      }
    }],
    ['setPasteboard, getPasteboard (ascii)', async () => {
      await simctl.setPasteboard('blablabla', 'ascii');
      const content = await simctl.getPasteboard('ascii');
      expect(content === 'blablabla', `getPasteboard() = ${JSON.stringify(content)}`);
    }],
    ['addMedia of a PNG', async () => {
      const png = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==';
      const picture = path.join(os.tmpdir(), `${randomUUID()}.png`);
      fs.writeFileSync(picture, Buffer.from(png, 'base64'));
      try {
        const result = await simctl.addMedia(picture);
        expect(result.code === 0, `exit code ${result.code}`);
        const media = path.join(set, baseUdid, 'data', 'Media', 'DCIM', '100APPLE');
        const copies = fs.existsSync(media) ? fs.readdirSync(media).filter((f) => fs.readFileSync(path.join(media, f)).equals(fs.readFileSync(picture))) : [];
        expect(copies.length === 1, `the picture is not in the device's ${media}`);
      } finally {
        fs.rmSync(picture, {force: true});
      }
    }],
    ["appInfo('com.apple.springboard') has ApplicationType", async () => {
      const info = await simctl.appInfo('com.apple.springboard');
      expect('ApplicationType' in info, `appInfo() = ${JSON.stringify(info)}`);
    }],
    ["getEnv('SIMULATOR_UDID') has a value", async () => {
      const value = await simctl.getEnv('SIMULATOR_UDID');
      expect(value?.length > 0, `getEnv() = ${JSON.stringify(value)}`);
    }],
    ["getEnv('SIMULATOR_UDIDD') is null", async () => {
      const value = await simctl.getEnv('SIMULATOR_UDIDD');
      expect(value === null, `getEnv() = ${JSON.stringify(value)}`);
    }],
    ['getDeviceTypes includes an iPhone', async () => {
      const types = await simctl.getDeviceTypes();
      expect(types.some((t) => t.includes('iPhone')), `types ${JSON.stringify(types)}`);
    }],
    ['list: device types, runtimes with an iOS one available, devices, pairs', async () => {
      const all = await simctl.list();
      for (const key of ['devicetypes', 'runtimes', 'devices', 'pairs']) expect(key in all, `no ${key}`);
      expect(all.devicetypes.length > 1, `${all.devicetypes.length} device types`);
      expect(all.runtimes.some((r) => r.identifier.includes('iOS') && r.isAvailable), 'no iOS runtime available');
      expect(Object.keys(all.devices).length > 0, 'no devices');
    }],
    ['getScreenshot: non-empty base64, a PNG of the home screen', async () => {
      const image = await simctl.getScreenshot();
      expect(typeof image === 'string' && image.length > 0, 'no screenshot');
      const {width, height} = pngSize(Buffer.from(image, 'base64'));
      expect(width === 1170 && height === 2532, `${width} x ${height}, not the iPhone 14's 1170 x 2532`);
    }],
    ["setAppearance('dark'), getAppearance", async () => {
      await simctl.setAppearance('dark');
      const appearance = await simctl.getAppearance();
      expect(appearance === 'dark', `getAppearance() = ${JSON.stringify(appearance)}`);
    }],
    ["setContentSize('extra-large'), getContentSize", async () => {
      await simctl.setContentSize('extra-large');
      const size = await simctl.getContentSize();
      expect(size === 'extra-large', `getContentSize() = ${JSON.stringify(size)}`);
    }],
    ["setIncreaseContrast('enabled'), getIncreaseContrast", async () => {
      await simctl.setIncreaseContrast('enabled');
      const contrast = await simctl.getIncreaseContrast();
      expect(contrast === 'enabled', `getIncreaseContrast() = ${JSON.stringify(contrast)}`);
    }],
  ];
  for (const [name, body] of booted) await independentStep(`on a booted device: ${name}`, body);

  await step('shutdownDevice, deleteDevice', async () => {
    await simctl.shutdownDevice();
    await simctl.deleteDevice();
    simctl.udid = null;
  });

  await step('IOSSIM_HOME was not used: the client named the set', async () => {
    expect(!fs.existsSync(untouched), `${untouched} was made`);
  });
} catch (e) {
  failure = e;
}
await finish(folder, simctl, failure);
