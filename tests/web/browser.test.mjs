// The web page in Debian's Chromium: real key events typed into the canvas,
// taps and holds on its on-screen keys in phone contexts, and the canvas
// read back exactly, pixel for pixel, against the last frame that
// spritedemo-capture writes for the same keys; sessions recorded in the page
// and played in it, frame for frame against the capture tool, a recording
// under way offered as the demo ends or the page starts again, its GIF made
// in the page against the capture tool's GIF of it, and sessions recorded in
// the window played in the page and the other way round (under Xvfb, by
// tests/proof/window_session.py); the page as one file, opened from disk and
// served; the page's layout at phone and desktop sizes, with a screenshot of
// each; and the golden sessions of tests/golden, every frame drawn against
// their .frames files.
//
//   SPRITEDEMO_WEB      the served folder of the web build (spritedemo.html, .js, .wasm, .data,
//                       and spritedemo-page.html, the page as one file)
//   SPRITEDEMO_NATIVE_BUILD  the native build folder with spritedemo-capture, spritedemo (the
//                            window) and pictures/
//   SPRITEDEMO_SCREENSHOTS   where the screenshots go (build/web-screenshots)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { readGif } from './gif.mjs';
import { readIndexedPng } from './png.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webFolder = path.resolve(root, process.env.SPRITEDEMO_WEB ?? 'build/web/site');
const nativeFolder = path.resolve(root, process.env.SPRITEDEMO_NATIVE_BUILD ?? 'build/release');
const captureTool = path.join(nativeFolder, 'spritedemo-capture');
const picturesFolder = path.join(nativeFolder, 'pictures');
const windowProgram = path.join(nativeFolder, 'spritedemo');
const sessionCommand = path.join(root, 'tests/proof/window_session.py');
const screenshotFolder = path.resolve(root, process.env.SPRITEDEMO_SCREENSHOTS ?? 'build/web-screenshots');
const settle = { timeout: 20_000 };

// Each press as Playwright types it, and the characters the console should
// hand out for it, in the capture tool's --keys notation.
const pressesBeforeCheck = [
    ['3', '3'], ['3', '3'], ['t', 't'], ['Space', ' '], ['1', '1'], ['1', '1'], ['5', '5'],
    ['Shift+T', 'T'], ['ArrowUp', '\\x00\\x48'], ['Control+ArrowRight', '\\x00\\x74'],
];
const pressesAfterCheck = [
    ['Space', ' '], ['4', '4'], ['4', '4'], ['Tab', '\\x09'], ['Shift+Tab', '\\x00\\x0f'], ['Enter', '\\x0d'],
    ['Backspace', '\\x08'], ['F2', '\\x00\\x3c'], ['F11', '\\x00\\x85'], ['Control+a', '\\x01'],
    ['Home', '\\x00\\x47'], ['Control+PageDown', '\\x00\\x76'], ['Delete', '\\x00\\x53'], ['6', '6'],
    ['Space', ' '], ['Space', ' '], ['2', '2'], ['Control+ArrowRight', '\\x00\\x74'], ['6', '6'],
];

let server;
let pageAddress;
let browser;
const scratchFolders = [];

function chromiumOnPath() {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

function scratchFolder() {
    const folder = mkdtempSync(path.join(tmpdir(), 'spritedemo-web-'));
    scratchFolders.push(folder);
    return folder;
}

// Characters that a --keys text stands for: \xHH is one, any other one.
function characterCount(keysText) {
    return keysText.replace(/\\x[0-9a-fA-F]{2}/g, '.').length;
}

// The last frame spritedemo-capture shows for these keys (readIndexedPng),
// and what the program wrote on standard error, run in `folder`.
function captureLastFrame(keysText, folder = picturesFolder) {
    const frames = scratchFolder();
    const run = spawnSync(captureTool, ['--keys', keysText, '--png', frames], { cwd: folder, encoding: 'utf8' });
    assert.equal(run.status, 0, `spritedemo-capture failed: ${run.stderr}`);
    const names = readdirSync(frames).filter((name) => name.endsWith('.png')).sort();
    assert.ok(names.length > 0, 'spritedemo-capture wrote no frame');
    const frame = readIndexedPng(readFileSync(path.join(frames, names.at(-1))));
    assert.equal(frame.width, 320);
    assert.equal(frame.height, 200);
    return { ...frame, stderr: run.stderr };
}

async function canvasPixels(page) {
    return Uint8Array.from(await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const context = canvas.getContext('2d');
        return Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data);
    }));
}

function assertSamePicture(actual, expected, what) {
    assert.equal(actual.length, expected.length, `${what}: the canvas has the wrong size`);
    let differing = 0;
    let first = -1;
    for (let i = 0; i < expected.length; i += 4) {
        if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2] ||
            actual[i + 3] !== expected[i + 3]) {
            if (first < 0) first = i / 4;
            ++differing;
        }
    }
    assert.equal(differing, 0, `${what}: ${differing} pixels differ from the capture tool's frame, ` +
        `the first at x ${first % 320}, y ${Math.floor(first / 320)}`);
}

// The program has read every character typed, `atLeast` of them, and polled
// once more without finding one: everything the keys made has been shown.
async function waitUntilIdle(page, atLeast = 0) {
    await page.waitForFunction((atLeast) => {
        const progress = window.Module && window.Module.progress;
        return progress && progress.charactersTyped >= atLeast &&
            progress.charactersRead === progress.charactersTyped && progress.idlePolls > 0;
    }, atLeast, settle);
    return page.evaluate(() => window.Module.progress);
}

async function openPage(page) {
    await page.goto(pageAddress);
    await page.waitForFunction(() => document.body.dataset.state === 'running', null, settle);
    return waitUntilIdle(page);
}

// Types each press into the canvas and waits until the program has taken
// it, so that no press is lost to a full type-ahead buffer.
async function type(page, presses) {
    for (const [press, characters] of presses) {
        const before = await page.evaluate(() => window.Module.progress.charactersTyped);
        await page.keyboard.press(press);
        const progress = await waitUntilIdle(page, before + 1).catch(() => {
            throw new Error(`${press} typed nothing that the program read`);
        });
        assert.equal(progress.charactersTyped - before, characterCount(characters),
            `${press} should give the characters ${characters}`);
    }
}

function keysOf(presses) {
    return presses.map(([, characters]) => characters).join('');
}

async function newPage() {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error('page error:', error.message));
    return page;
}

before(async () => {
    mkdirSync(screenshotFolder, { recursive: true });
    for (const name of ['spritedemo.html', 'spritedemo.js', 'spritedemo.wasm', 'spritedemo.data', 'spritedemo-page.html']) {
        readFileSync(path.join(webFolder, name));  // says which is missing
    }
    server = spawn('python3', [path.join(root, 'scripts/serve-web.py'), webFolder, '0'],
        { stdio: ['ignore', 'pipe', 'ignore'] });
    pageAddress = await new Promise((resolve, reject) => {
        let seen = '';
        server.stdout.on('data', (chunk) => {
            seen += chunk;
            const address = /http:\/\/127\.0\.0\.1:\d+\/spritedemo\.html/.exec(seen);
            if (address) resolve(address[0]);
        });
        server.on('exit', (status) => reject(new Error(`the server stopped with status ${status}`)));
    });
    browser = await chromium.launch({
        executablePath: chromiumOnPath(),
        // Chromium's sandbox cannot run as root.
        chromiumSandbox: process.getuid?.() !== 0,
        args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync'],
    });
});

after(async () => {
    await browser?.close();
    server?.kill();
    for (const folder of scratchFolders) rmSync(folder, { recursive: true, force: true });
});

test('the canvas shows the frames of the capture tool for the same keys', async () => {
    const page = await newPage();
    await openPage(page);
    assertSamePicture(await canvasPixels(page), captureLastFrame('').rgba, 'at the start');

    await type(page, pressesBeforeCheck);
    assertSamePicture(await canvasPixels(page), captureLastFrame(keysOf(pressesBeforeCheck)).rgba,
        'after the first keys');

    await type(page, pressesAfterCheck);
    assertSamePicture(await canvasPixels(page),
        captureLastFrame(keysOf(pressesBeforeCheck) + keysOf(pressesAfterCheck)).rgba, 'after all the keys');
    assert.equal(await page.locator('#messages').isVisible(), false, 'the page shows messages');
    // The footer carries the project's one version number.
    const version = readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8').match(/project\(spritedemo VERSION (\S+)/)[1];
    assert.equal(await page.locator('footer').textContent(), `spritedemo ${version}`);

    // Alt+Enter is the page's own: full screen, and nothing for the program.
    const typed = await page.evaluate(() => window.Module.progress.charactersTyped);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'stage', null, settle);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null, null, settle);
    await waitUntilIdle(page);
    assert.equal(await page.evaluate(() => window.Module.progress.charactersTyped), typed);
    await page.close();
});

// The PNG that `act` makes the page download: the capture tool's frame for
// these keys, index for index and colour for colour, under a name of the
// local time to the millisecond.
async function assertDownloadsFrame(page, act, keysText, what) {
    const started = Date.now();
    const [download] = await Promise.all([page.waitForEvent('download', settle), act()]);
    const name = download.suggestedFilename();
    const parts = /^spritedemo-(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)-(\d{3})\.png$/.exec(name);
    assert.ok(parts, `${what}: the file is named ${name}`);
    const [year, month, day, hour, minute, second, millisecond] = parts.slice(1).map(Number);
    const named = new Date(year, month - 1, day, hour, minute, second, millisecond).getTime();
    assert.ok(named >= started - 1000 && named <= Date.now() + 1000, `${what}: ${name} is not named by the time now`);
    const file = readIndexedPng(readFileSync(await download.path()));
    const expected = captureLastFrame(keysText);
    assert.equal(file.width, 320);
    assert.equal(file.height, 200);
    assert.ok(Buffer.from(file.palette).equals(Buffer.from(expected.palette)), `${what}: the palette differs`);
    assert.ok(Buffer.from(file.indices).equals(Buffer.from(expected.indices)), `${what}: the indices differ`);
    assert.equal(await page.locator('#saved').innerText(), `Screenshot downloaded as ${name}.`);
}

test('F12 and the button download the frame shown; the program never sees F12', async () => {
    const page = await newPage();
    await openPage(page);
    await type(page, pressesBeforeCheck);
    const keys = keysOf(pressesBeforeCheck);
    const shown = await canvasPixels(page);
    const typed = await typedSoFar(page);
    for (const key of ['F12', 'Shift+F12', 'PrintScreen']) {
        await assertDownloadsFrame(page, () => page.keyboard.press(key), keys, key);
        await waitUntilIdle(page);
        assert.equal(await typedSoFar(page), typed, `${key} reached the program`);
        assertSamePicture(await canvasPixels(page), shown, `after ${key}`);
    }

    // The frame after a selection's one-frame flash, from the button; the
    // keys still go to the picture.
    await type(page, [['Space', ' ']]);
    await assertDownloadsFrame(page, () => page.getByRole('button', { name: 'save a screenshot' }).click(),
        keys + ' ', 'the button');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the button took the focus');
    await type(page, [['4', '4']]);
    await page.close();
});

// Screenshots asked for faster than a browser takes downloads: each one the
// page says it downloaded arrives, under a name of its own.
test('rapid screenshots are each downloaded, as many as the page reports', async () => {
    const page = await newPage();
    await openPage(page);
    const names = [];
    page.on('download', (download) => names.push(download.suggestedFilename()));
    for (let i = 0; i < 20; ++i) await page.keyboard.press('F12');
    for (let i = 0; i < 10; ++i) await page.getByRole('button', { name: 'save a screenshot' }).click();
    await page.waitForFunction(() => /^Screenshot downloaded as [^ ]+\.$/.test(document.getElementById('saved').textContent),
        null, { timeout: 60_000 });
    const last = (await page.locator('#saved').innerText()).replace(/^Screenshot downloaded as (.*)\.$/, '$1');
    // The last downloads' events may still be on their way to the test.
    for (const deadline = Date.now() + settle.timeout; names.length < 30 && Date.now() < deadline;) {
        await page.waitForTimeout(100);
    }
    assert.equal(names.length, 30, `30 screenshots asked for, ${names.length} downloaded`);
    assert.equal(new Set(names).size, 30, 'two screenshots share a name');
    assert.equal(names.at(-1), last, 'the page names another screenshot than the last one downloaded');
    await page.close();
});

test('Esc ends the program, the page says so and starts it again', async () => {
    const page = await newPage();
    await openPage(page);
    await type(page, [['3', '3'], ['t', 't']]);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
    assert.match(await page.locator('#overlay-text').innerText(), /has ended\.$/);
    const restart = page.locator('#restart');
    assert.equal(await restart.isVisible(), true);

    await restart.click();
    await page.waitForFunction(() => document.body.dataset.state === 'running', null, settle);
    await waitUntilIdle(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the canvas has no focus');
    assertSamePicture(await canvasPixels(page), captureLastFrame('').rgba, 'after starting again');

    // Ctrl+C breaks the program off at its next key poll, as main's status 0.
    await page.keyboard.press('Control+c');
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
    assert.equal(await page.locator('#overlay-text').innerText(), 'The demo has ended.');
    await page.close();
});

test('a picture that cannot be loaded has its line below the canvas', async () => {
    // The packed file system of the page, with the background under another name.
    const page = await newPage();
    let renamed = false;
    await page.route('**/spritedemo.js', async (route) => {
        const response = await route.fetch();
        const original = await response.text();
        const script = original.replace('"filename":"/obj16bg.pcx"', '"filename":"/elsewhere.pcx"');
        renamed = script !== original;
        await route.fulfill({ response, body: script });
    });
    await openPage(page);
    assert.ok(renamed, 'spritedemo.js lists no /obj16bg.pcx to rename');

    const folder = scratchFolder();
    copyFileSync(path.join(picturesFolder, 'obj16.pcx'), path.join(folder, 'obj16.pcx'));
    const expected = captureLastFrame('', folder);
    assert.match(expected.stderr, /obj16bg\.pcx/, 'the capture tool did not miss the background');
    assert.equal(await page.locator('#messages').textContent(), expected.stderr);
    assert.equal(await page.locator('#messages').isVisible(), true);
    assertSamePicture(await canvasPixels(page), expected.rgba, 'without a background');
    await page.close();
});

// The on-screen keys. Their repeat reads the time from performance.now,
// which in these contexts stands still until the test moves it, so a hold of
// a known length gives a known number of repeats.
const phones = {
    narrow: { width: 320, height: 568 },
    portrait: { width: 390, height: 844 },
    landscape: { width: 844, height: 390 },
};
const desktop = { width: 1280, height: 720 };

async function newClockedPage(options) {
    const context = await browser.newContext(options);
    await context.addInitScript(() => {
        let now = 0;
        Object.defineProperty(performance, 'now', { configurable: true, value: () => now });
        window.setTestClock = (milliseconds) => { now = milliseconds; };
    });
    const page = await context.newPage();
    page.on('pageerror', (error) => console.error('page error:', error.message));
    return { context, page, cdp: await context.newCDPSession(page) };
}

function newPhonePage(viewport) {
    return newClockedPage({ viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
}

function setClock(page, milliseconds) {
    return page.evaluate((milliseconds) => window.setTestClock(milliseconds), milliseconds);
}

function control(page, name) {
    return page.getByRole('button', { name, exact: true });
}

async function centreOf(page, name) {
    const box = await control(page, name).boundingBox();
    assert.ok(box, `the key "${name}" is not on the page`);
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

function typedSoFar(page) {
    return page.evaluate(() => window.Module.progress.charactersTyped);
}

// Fingers, each { id, at: key name }: touchStart puts down those not yet
// down, touchEnd lifts those named, or all when none is.
async function touch(page, cdp, type, fingers) {
    const touchPoints = [];
    for (const { id, at } of fingers) touchPoints.push({ id, ...await centreOf(page, at) });
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
}

// Waits until no key is held and the program has shown what they typed;
// returns how many characters came since `before`.
async function settledSince(page, before) {
    await page.waitForFunction(() => !document.querySelector('[data-held]'), null, settle);
    await waitUntilIdle(page);
    return (await typedSoFar(page)) - before;
}

// Each tap, as a finger gives it, types its key once.
async function tap(page, taps) {
    for (const [name, character] of taps) {
        const before = await typedSoFar(page);
        await control(page, name).tap();
        assert.equal(await settledSince(page, before), 1, `a tap on "${name}" should type ${character} once`);
    }
    return taps.map(([, character]) => character).join('');
}

// One finger holds a key from `start` for `heldFor` milliseconds of the test
// clock; the first character is read before the clock moves on.
async function hold(page, cdp, name, start, heldFor) {
    const before = await typedSoFar(page);
    await setClock(page, start);
    await touch(page, cdp, 'touchStart', [{ id: 1, at: name }]);
    await waitUntilIdle(page, before + 1);
    await setClock(page, start + heldFor);
    await touch(page, cdp, 'touchEnd', []);
    return settledSince(page, before);
}

async function assertShowsKeys(page, keysText, what) {
    assertSamePicture(await canvasPixels(page), captureLastFrame(keysText).rgba, what);
}

test('on a phone held upright, taps and holds on the keys play as the keyboard does', async () => {
    const { context, page, cdp } = await newPhonePage(phones.portrait);
    await openPage(page);
    let keys = await tap(page, [['move farther', '3'], ['move farther', '3'], ['next sprite', 't'],
        ['select the next object', ' '], ['move right', '1'], ['move up', '5']]);
    await assertShowsKeys(page, keys, 'after the taps');

    // One character at once, one more at 500 ms, then one every 50 ms.
    let clock = 1000;
    for (const [name, character, heldFor, count] of [
        ['move nearer', '4', 499, 1], ['move up', '5', 500, 2], ['move right', '1', 549, 2],
        ['move right', '1', 1000, 12],
    ]) {
        assert.equal(await hold(page, cdp, name, clock, heldFor), count, `"${name}" held for ${heldFor} ms`);
        keys += character.repeat(count);
        clock += 5000;
    }
    await assertShowsKeys(page, keys, 'after the holds');

    // Held for 2 s while the page could not run: 31 repeats come at once, and
    // the type-ahead buffer takes 15 of them.
    assert.equal(await hold(page, cdp, 'move farther', clock, 2000), 16, 'a hold past the type-ahead buffer');
    keys += '3'.repeat(16);
    clock += 5000;

    // Two fingers: "move left" from 0 to 700 ms, "move up" from 100 to 900 ms.
    const before = await typedSoFar(page);
    await setClock(page, clock);
    await touch(page, cdp, 'touchStart', [{ id: 1, at: 'move left' }]);
    await waitUntilIdle(page, before + 1);
    await setClock(page, clock + 100);
    await touch(page, cdp, 'touchStart', [{ id: 1, at: 'move left' }, { id: 2, at: 'move up' }]);
    await waitUntilIdle(page, before + 2);
    await setClock(page, clock + 700);
    await touch(page, cdp, 'touchEnd', [{ id: 1, at: 'move left' }]);
    await waitUntilIdle(page, before + 10);
    await setClock(page, clock + 900);
    await touch(page, cdp, 'touchEnd', []);
    assert.equal(await settledSince(page, before), 14, 'two fingers should type 6 and 8 characters');
    keys += '2'.repeat(6) + '5'.repeat(8);
    await assertShowsKeys(page, keys, 'after two fingers');
    assert.equal(await page.locator('#messages').isVisible(), false, 'the page shows messages');
    await context.close();
});

// Gamepads, scripted: navigator.getGamepads() gives the pads the test sets
// (a pad of the standard layout: the buttons pressed and the left stick), and
// the page hears of the first as a browser tells it, by gamepadconnected.
async function newPadPage() {
    const clocked = await newClockedPage({ viewport: desktop });
    await clocked.context.addInitScript(() => {
        const pads = [null, null, null, null];
        Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => pads.slice() });
        window.setTestPad = (index, state) => {
            const plugged = state && !pads[index];
            pads[index] = state && {
                index, id: 'test pad', connected: true, mapping: 'standard', timestamp: performance.now(),
                buttons: Array.from({ length: 17 }, (_, n) => {
                    const pressed = state.buttons.includes(n);
                    return { pressed, touched: pressed, value: pressed ? 1 : 0 };
                }),
                axes: [state.stick?.[0] ?? 0, state.stick?.[1] ?? 0, 0, 0],
            };
            if (plugged) window.dispatchEvent(new Event('gamepadconnected'));
        };
    });
    return clocked;
}

function setPad(page, index, state) {
    return page.evaluate(([index, state]) => window.setTestPad(index, state), [index, state]);
}

// Two animation frames: the page has polled the pads at least once since.
function polled(page) {
    return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// A pad's state from `start` for `heldFor` milliseconds of the test clock,
// then `after` (by default nothing pressed); the characters it typed.
async function padHold(page, index, state, start, heldFor, after = { buttons: [] }) {
    const before = await typedSoFar(page);
    await setClock(page, start);
    await setPad(page, index, state);
    await waitUntilIdle(page, before + 1);
    await setClock(page, start + heldFor);
    await polled(page);
    await setPad(page, index, after);
    await polled(page);
    await waitUntilIdle(page);
    return (await typedSoFar(page)) - before;
}

test('gamepads play as the keyboard does: presses, holds, a second pad, one unplugged, Back ends', async () => {
    const { context, page } = await newPadPage();
    await openPage(page);
    let keys = '';
    let clock = 1000;
    // South, west, the D-pad, the stick inside and past its dead zone, the
    // shoulders and the triggers: each once, pressed for less than the delay.
    for (const [what, state, character] of [
        ['south', { buttons: [0] }, ' '], ['west', { buttons: [2] }, 't'], ['D-pad up', { buttons: [12] }, '5'],
        ['D-pad up, the stick inside its dead zone', { buttons: [12], stick: [0.33, -0.33] }, '5'],
        ['the stick right', { buttons: [], stick: [1, 0] }, '1'], ['the stick down', { buttons: [], stick: [0, 0.9] }, '6'],
        ['the left shoulder', { buttons: [4] }, '3'], ['the right trigger', { buttons: [7] }, '4'],
    ]) {
        assert.equal(await padHold(page, 0, state, clock, 100), 1, `${what} should type ${character} once`);
        keys += character;
        clock += 5000;
    }
    await assertShowsKeys(page, keys, 'after the presses');

    // One character at once, one more at 500 ms, then one every 50 ms.
    for (const [button, character, heldFor, count] of [[15, '1', 499, 1], [14, '2', 500, 2], [13, '6', 1000, 12]]) {
        assert.equal(await padHold(page, 0, { buttons: [button] }, clock, heldFor), count,
            `button ${button} held for ${heldFor} ms`);
        keys += character.repeat(count);
        clock += 5000;
    }

    // A second pad plays beside the first: each holds its own.
    await setPad(page, 1, { buttons: [] });
    assert.equal(await padHold(page, 1, { buttons: [6] }, clock, 100), 1, 'the left trigger on the second pad');
    keys += '3';
    clock += 5000;
    let before = await typedSoFar(page);
    await setClock(page, clock);
    await setPad(page, 0, { buttons: [5] });
    await setPad(page, 1, { buttons: [5] });
    await waitUntilIdle(page, before + 2);
    await setClock(page, clock + 500);
    await polled(page);
    await setPad(page, 0, { buttons: [] });
    await setPad(page, 1, { buttons: [] });
    await polled(page);
    await waitUntilIdle(page);
    assert.equal((await typedSoFar(page)) - before, 4, 'a shoulder held on two pads repeats on each');
    keys += '4444';
    clock += 5000;

    // Unplugged with a direction held, the second pad types no more.
    before = await typedSoFar(page);
    await setClock(page, clock);
    await setPad(page, 1, { buttons: [15] });
    await waitUntilIdle(page, before + 1);
    await setPad(page, 1, null);
    await polled(page);
    await setClock(page, clock + 2000);
    await polled(page);
    await waitUntilIdle(page);
    assert.equal((await typedSoFar(page)) - before, 1, 'a pad unplugged while held should type no more');
    // Plugged in again with the same direction held: a press of its own,
    // not the repeats of the hold before.
    assert.equal(await padHold(page, 1, { buttons: [15] }, clock + 2000, 100), 1, 'the pad plugged in again');
    keys += '11';
    await assertShowsKeys(page, keys, 'after the holds and the second pad');
    assert.equal(await page.locator('#messages').isVisible(), false, 'the page shows messages');

    // Back is Esc: the end.
    await setPad(page, 1, { buttons: [8] });
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
    await context.close();
});

test('on a phone lying on its side, the other keys, full screen and the end', async () => {
    const { context, page } = await newPhonePage(phones.landscape);
    await openPage(page);
    const keys = await tap(page, [['move left', '2'], ['move down', '6'], ['move nearer', '4'], ['next sprite', 't'],
        ['select the next object', ' '], ['move farther', '3']]);
    await assertShowsKeys(page, keys, 'after the taps');

    const typed = await typedSoFar(page);
    await control(page, 'full screen').tap();
    await page.waitForFunction(() => document.fullscreenElement?.id === 'stage' &&
        document.getElementById('full-screen').getAttribute('aria-pressed') === 'true', null, settle);
    await assertFits(page, phones.landscape, 'in full screen');
    await page.screenshot({ path: path.join(screenshotFolder, 'phone-landscape-full-screen.png') });
    await control(page, 'full screen').tap();
    await page.waitForFunction(() => document.fullscreenElement === null &&
        document.getElementById('full-screen').getAttribute('aria-pressed') === 'false', null, settle);
    assert.equal(await typedSoFar(page), typed, 'full screen typed something');
    // The screenshot button is on the page below the picture.
    await assertDownloadsFrame(page, () => control(page, 'Save a screenshot').tap(), keys, 'a tap on the button');

    await endByTheButton(page);
    await context.close();
});

// The end button asks first; "Keep playing" goes on as before, "End it"
// ends the demo.
async function endByTheButton(page) {
    const typed = await typedSoFar(page);
    await control(page, 'end the demo').tap();
    const dialog = page.getByRole('alertdialog', { name: 'End the demo?' });
    assert.equal(await dialog.isVisible(), true, 'the end button did not ask');
    await control(page, 'Keep playing').tap();
    assert.equal(await dialog.isVisible(), false, '"Keep playing" left the question up');
    await waitUntilIdle(page);
    assert.equal(await typedSoFar(page), typed, '"Keep playing" typed something');
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
    await control(page, 'end the demo').tap();
    await control(page, 'End it').tap();
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
}

// The smallest distance between two boxes, 0 where they touch or overlap.
function distance(a, b) {
    const across = Math.max(0, Math.max(a.x, b.x) - Math.min(a.x + a.width, b.x + b.width));
    const down = Math.max(0, Math.max(a.y, b.y) - Math.min(a.y + a.height, b.y + b.height));
    return Math.hypot(across, down);
}

// Each button named at least 44 x 44, its words inside it, in letters no
// smaller than those of the button `like`.
async function assertRoomyLike(page, names, like, what) {
    const fontOf = (locator) => locator.evaluate((button) => parseFloat(getComputedStyle(button).fontSize));
    const wanted = await fontOf(control(page, like));
    for (const name of names) {
        const button = control(page, name);
        const box = await button.boundingBox();
        assert.ok(box && box.width >= 44 && box.height >= 44, `${what}: "${name}" is ${JSON.stringify(box)}`);
        const fits = await button.evaluate((b) => b.scrollWidth <= b.clientWidth && b.scrollHeight <= b.clientHeight);
        assert.ok(fits, `${what}: the words of "${name}" do not fit in it`);
        const font = await fontOf(button);
        assert.ok(font >= wanted, `${what}: "${name}" is in ${font} px letters, "${like}" in ${wanted} px`);
    }
}

test('on a phone the end is apart from the keys and asks; on its side the whole page fits and stays put', async () => {
    for (const [name, viewport] of [['upright', phones.portrait], ['on its side', phones.landscape]]) {
        const { context, page } = await newPhonePage(viewport);
        await openPage(page);
        assert.notEqual(await page.locator('#notice').textContent(), 'F1: keys', `${name}: F1 named where fingers play`);
        const end = await control(page, 'end the demo').boundingBox();
        assert.ok(end && end.width >= 44 && end.height >= 44, `${name}: the end button is ${JSON.stringify(end)}`);
        for (const key of ['select the next object', 'full screen', 'move farther', 'move nearer', 'next sprite']) {
            const box = await control(page, key).boundingBox();
            assert.ok(distance(end, box) >= 16, `${name}: the end button is ${distance(end, box)} px from "${key}"`);
        }
        if (viewport === phones.landscape) {
            const fits = await page.evaluate(() => ({
                height: document.documentElement.scrollHeight, width: document.documentElement.scrollWidth }));
            assert.ok(fits.height <= viewport.height && fits.width <= viewport.width,
                `${name}: the page is ${fits.width} x ${fits.height}`);
            for (const [what, locator] of [['the title', page.locator('h1')], ['the help', control(page, 'Keys and help')],
                ['the screenshot button', control(page, 'Save a screenshot')], ['the end', control(page, 'end the demo')],
                ['the record button', control(page, 'Record')], ['the open button', control(page, 'Open a recording…')],
                ['the version', page.locator('footer')]]) {
                const box = await locator.boundingBox();
                assert.ok(box && box.y >= 0 && box.y + box.height <= viewport.height + 0.5 &&
                    box.x >= 0 && box.x + box.width <= viewport.width + 0.5, `${name}: ${what} is at ${JSON.stringify(box)}`);
            }
            // Record (either way it reads) and Open as large as the other tools, their words within them.
            await assertRoomyLike(page, ['Record', 'Open a recording…'], 'Save a screenshot', name);
            await control(page, 'Record').tap();
            await assertRoomyLike(page, ['Stop recording'], 'Save a screenshot', `${name}, recording`);
            await Promise.all([page.waitForEvent('download'), control(page, 'Stop recording').tap()]);

            const keys = await tap(page, [['move up', '5'], ['move farther', '3'], ['select the next object', ' ']]);
            await control(page, 'Save a screenshot').tap();
            assert.equal(await page.evaluate(() => window.scrollY), 0, `${name}: the taps scrolled the page`);
            await assertShowsKeys(page, keys, `${name}: after the taps`);

            // The help, a tap away, over the page, and closed again.
            await control(page, 'Keys and help').tap();
            const help = page.locator('#help table');
            assert.equal(await help.isVisible(), true, `${name}: the help did not open`);
            const box = await help.boundingBox();
            assert.ok(box.x >= 0 && box.x + box.width <= viewport.width + 0.5, `${name}: the help is wider than the screen`);
            await page.screenshot({ path: path.join(screenshotFolder, 'phone-landscape-help.png') });
            await control(page, 'Close the help').tap();
            assert.equal(await help.isVisible(), false, `${name}: the help did not close`);
            assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', `${name}: the picture lost the focus`);
        }
        await page.screenshot({ path: path.join(screenshotFolder, `phone-${viewport.width}x${viewport.height}-end.png`) });
        await endByTheButton(page);
        await context.close();
    }
});

test('on a desktop the keys are a toggle away and take the mouse, the pen and the keyboard', async () => {
    const { context, page, cdp } = await newClockedPage({ viewport: desktop });
    await openPage(page);
    assert.equal(await control(page, 'move right').isVisible(), false, 'the keys are shown without a touch screen');
    assert.match(await page.locator('#focus').innerText(), /It has them now\.$/);
    const toggle = control(page, 'On-screen keys');
    assert.equal(await toggle.getAttribute('aria-pressed'), 'false');
    await toggle.click();
    assert.equal(await toggle.getAttribute('aria-pressed'), 'true');
    await assertFits(page, desktop, 'with the keys shown');
    await page.screenshot({ path: path.join(screenshotFolder, 'desktop-keys.png') });
    await page.locator('#canvas').click();

    // A mouse held on a key for 600 ms: four characters, and the keyboard
    // still types into the picture.
    const before = await typedSoFar(page);
    const right = await centreOf(page, 'move right');
    await page.mouse.move(right.x, right.y);
    await setClock(page, 1000);
    await page.mouse.down();
    await waitUntilIdle(page, before + 1);
    await setClock(page, 1600);
    await page.mouse.up();
    assert.equal(await settledSince(page, before), 4, 'the mouse held for 600 ms');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'a key took the focus');
    await type(page, [['4', '4']]);

    // A pen's tap.
    const afterMouse = await typedSoFar(page);
    const sprite = await centreOf(page, 'next sprite');
    for (const type of ['mousePressed', 'mouseReleased']) {
        await cdp.send('Input.dispatchMouseEvent', { type, ...sprite, button: 'left', clickCount: 1, pointerType: 'pen' });
    }
    assert.equal(await settledSince(page, afterMouse), 1, 'the pen tapped once');

    // Shift+Tab from the toggle walks back through the keys to "move
    // farther", which shows its focus; Enter and Space press it once each.
    await toggle.focus();
    for (let i = 0; i < 5; ++i) await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'move farther');
    assert.notEqual(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), 'none',
        'the focused key shows no focus');
    const beforeKeyboard = await typedSoFar(page);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Space');
    assert.equal(await settledSince(page, beforeKeyboard), 2, 'Enter and Space on a focused key');
    await assertShowsKeys(page, '1111' + '4' + 't' + '33', 'after the mouse, the keyboard and the pen');
    await context.close();
});

// The page at this size: nothing wider than the screen, the picture at 4:3
// inside it, every key shown inside it and large enough for a finger.
async function assertFits(page, viewport, what) {
    const layout = await page.evaluate(() => {
        const box = (element) => { const r = element.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
        return {
            scrollWidth: document.documentElement.scrollWidth,
            canvas: box(document.getElementById('canvas')),
            keys: Array.from(document.querySelectorAll('.pad button'))
                .filter((button) => button.checkVisibility())
                .map((button) => ({ name: button.getAttribute('aria-label'), ...box(button) })),
        };
    });
    assert.ok(layout.scrollWidth <= viewport.width, `${what}: the page is ${layout.scrollWidth} px wide`);
    const { canvas } = layout;
    assert.ok(Math.abs(canvas.width * 3 - canvas.height * 4) < 2, `${what}: the picture is ${canvas.width} x ${canvas.height}`);
    const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= viewport.width + 0.5 && r.bottom <= viewport.height + 0.5;
    assert.ok(inside(canvas), `${what}: the picture reaches beyond the screen: ${JSON.stringify(canvas)}`);
    for (const key of layout.keys) {
        assert.ok(inside(key), `${what}: "${key.name}" reaches beyond the screen`);
        assert.ok(key.width >= 44 && key.height >= 44, `${what}: "${key.name}" is ${key.width} x ${key.height}`);
    }
    return layout;
}

test('the page fits phones and a desktop: the picture as large as it can be, the keys on screen', async () => {
    for (const [name, viewport, touchScreen] of [
        ['phone-320', phones.narrow, true], ['phone-portrait', phones.portrait, true],
        ['phone-landscape', phones.landscape, true], ['desktop', desktop, false],
    ]) {
        const { context, page } = touchScreen ? await newPhonePage(viewport) : await newClockedPage({ viewport });
        await openPage(page);
        const layout = await assertFits(page, viewport, name);
        assert.equal(layout.keys.length, touchScreen ? 9 : 0, `${name}: the keys shown`);
        const { canvas } = layout;
        if (viewport === phones.landscape) {
            assert.ok(canvas.height >= viewport.height - 20, `${name}: the picture is only ${canvas.height} px high`);
        } else if (touchScreen) {
            assert.equal(canvas.width, viewport.width, `${name}: the picture is not as wide as the screen`);
        }
        assert.ok(await page.getByRole('img', { name: /four objects/ }).isVisible(), `${name}: the picture has no text`);

        // The focus text speaks of what can be typed here.
        await page.locator('#canvas').click();
        const focusText = await page.locator('#focus').innerText();
        if (touchScreen) {
            assert.doesNotMatch(focusText, /It has them now/, `${name}: the focus text promises keys`);
            assert.match(focusText, /keys on screen/);
        } else {
            assert.match(focusText, /It has them now\.$/);
        }
        await page.screenshot({ path: path.join(screenshotFolder, `${name}.png`) });
        await page.screenshot({ path: path.join(screenshotFolder, `${name}-whole-page.png`), fullPage: true });
        await context.close();
    }
});

// Waits until the page has drawn `count` more frames: counted in frames, not
// in time, so that a busy machine that draws them late still has them all.
function framesDrawn(page, count) {
    return page.evaluate((count) => new Promise((resolve) => {
        const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
        next(count);
    }), count);
}

test('the keys and the picture neither scroll nor zoom the page, nor open a menu', async () => {
    const { context, page, cdp } = await newPhonePage(phones.portrait);
    await openPage(page);
    const drag = async (from) => {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [from] });
        for (let step = 1; step <= 10; ++step) {
            await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: from.x, y: from.y - 30 * step }] });
        }
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await framesDrawn(page, 10);  // a scroll, or a fling, the drag began has moved the page by then
        return page.evaluate(() => window.scrollY);
    };
    const canvasBox = await page.locator('#canvas').boundingBox();
    assert.equal(await drag(await centreOf(page, 'move down')), 0, 'a drag on a key scrolled the page');
    assert.equal(await drag({ x: canvasBox.x + canvasBox.width / 2, y: canvasBox.y + canvasBox.height - 10 }), 0,
        'a drag on the picture scrolled the page');
    const tableBox = await page.locator('#help table').boundingBox();
    await drag({ x: tableBox.x + 100, y: Math.min(tableBox.y + 40, phones.portrait.height - 20) });
    const scrolled = await page.waitForFunction(() => window.scrollY > 0, null, settle).then(() => true, () => false);
    assert.ok(scrolled, 'a drag on the text did not scroll the page either: the test shows nothing');

    const menuRefused = await page.evaluate(() => ['canvas', 'pad-move'].map((id) => {
        const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        return !document.getElementById(id).dispatchEvent(menu);
    }));
    assert.deepEqual(menuRefused, [true, true], 'a long press opens the menu');
    assert.equal(await page.evaluate(() => getSelection().toString()), '', 'something was selected');
    await context.close();
});

// Sessions. Every picture the page draws into the canvas, as a hash of its
// pixels: the first is the mode being set, then one a frame shown.
function frameHash(rgba) {
    let hash = 0x811c9dc5;
    for (let i = 0; i < rgba.length; ++i) hash = Math.imul(hash ^ rgba[i], 0x01000193) >>> 0;
    return hash;
}

async function newWatchedPage(hash = frameHash) {
    const context = await browser.newContext({ acceptDownloads: true });
    await context.addInitScript(`
        window.framesDrawn = [];
        const frameHash = ${hash.toString()};
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
            window.framesDrawn.push(frameHash(image.data));
            return put.call(this, image, ...rest);
        };`);
    const page = await context.newPage();
    page.on('pageerror', (error) => console.error('page error:', error.message));
    return { context, page };
}

// Every frame that spritedemo-capture shows for a key file, as hashes.
function captureFrames(keysFile) {
    const frames = scratchFolder();
    const run = spawnSync(captureTool, ['--keys-file', keysFile, '--png', frames], { cwd: picturesFolder, encoding: 'utf8' });
    assert.equal(run.status, 0, `spritedemo-capture failed: ${run.stderr}`);
    return readdirSync(frames).filter((name) => name.endsWith('.png')).sort()
        .map((name) => frameHash(readIndexedPng(readFileSync(path.join(frames, name))).rgba));
}

function keysFileOf(script, name = 'session.keys') {
    const file = path.join(scratchFolder(), name);
    writeFileSync(file, script, 'latin1');
    return file;
}

// The page has played the recording to its end: the frames it drew until the
// keyboard took over are the capture tool's, hash for hash, and it says so.
async function assertPlaysAsCaptured(page, keysFile, what) {
    await page.waitForFunction(() => window.Module && window.Module.played, null, { timeout: 60_000 });
    const expected = captureFrames(keysFile);
    const played = await page.evaluate(() => window.Module.played.frames);
    assert.equal(played, expected.length, `${what}: the page showed ${played} frames, the capture tool ${expected.length}`);
    const drawn = await page.evaluate((count) => window.framesDrawn.slice(1, 1 + count), played);
    const differing = drawn.findIndex((hash, i) => hash !== expected[i]);
    assert.equal(differing, -1, `${what}: frame ${differing + 1} of ${played} differs from the capture tool's`);
    assert.match(await page.locator('#notice').innerText(), /^Live: the keys are yours$/, `${what}: no notice`);
    return played;
}

// Hands the key file to the page with its button, or drops it on the page.
async function giveRecording(page, keysFile, how = 'button') {
    if (how === 'button') {
        const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator('#open').click()]);
        await chooser.setFiles(keysFile);
        return;
    }
    await page.evaluate(([bytes, name]) => {
        const dropped = new DataTransfer();
        dropped.items.add(new File([new Uint8Array(bytes)], name));
        document.getElementById('stage').dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: dropped }));
    }, [[...readFileSync(keysFile)], path.basename(keysFile)]);
}

function noticeSays(page, notice) {
    return page.waitForFunction((notice) => document.getElementById('notice').textContent === notice, notice, settle);
}

// Opens the key file with the page's button, or drops it; the page says it plays it.
async function openRecording(page, keysFile, how = 'button') {
    await giveRecording(page, keysFile, how);
    await noticeSays(page, `Playing ${path.basename(keysFile)}`);
}

// Sessions in the real window, each under an Xvfb of its own
// (tests/proof/window_session.py, which says itself when Xvfb or xdotool is
// missing): why they cannot run here, or false.
function windowSessionsMissing() {
    return existsSync(windowProgram) ? false : `the window program is missing (${windowProgram})`;
}

// window_session.py MODE with the native programs and pictures, then the
// arguments: its status and all it wrote.
function inTheWindow(mode, ...args) {
    return new Promise((resolve, reject) => {
        const run = spawn('/usr/bin/python3', [sessionCommand, mode, windowProgram, captureTool, picturesFolder, ...args],
            { stdio: ['ignore', 'pipe', 'pipe'] });
        let output = '';
        run.stdout.on('data', (chunk) => { output += chunk; });
        run.stderr.on('data', (chunk) => { output += chunk; });
        run.on('error', reject);
        run.on('close', (status) => resolve({ status, output }));
    });
}

// 77: a tool the window's sessions need is missing.
const windowToolsMissing = 77;

// A session in the notation that the window records: keys read at the polls
// after pauses, an extended key, the selection's flash, and a pause at the end.
const windowSession = '33t\\p12; \\p3;1\\x00H5\\p7;\\x00t\\p4;  66\\p20;';

test('a recording opened in the page plays from the start with the capture tool\'s frames, then the keys are the player\'s', async () => {
    const keysFile = keysFileOf(windowSession, 'from the window.keys');
    for (const how of ['button', 'drop']) {
        const { context, page } = await newWatchedPage();
        await openPage(page);
        await type(page, [['3', '3'], ['3', '3']]);  // a scene the recording does not start from
        await openRecording(page, keysFile, how);
        await assertPlaysAsCaptured(page, keysFile, how);
        // The player takes over from the scene where the recording ended.
        await type(page, [['1', '1'], ['t', 't']]);
        assertSamePicture(await canvasPixels(page), captureLastFrame(windowSession + '1t').rgba, `${how}: then live`);
        assert.equal(await page.locator('#messages').isVisible(), false, `${how}: the page shows messages`);
        await context.close();
    }
});

// Typed in the window, each key waited for: a selection's flash, the next
// sprite, steps, and Ctrl+Right, the extended key 0, 116.
const typedInTheWindow = [['space', ' '], ['t', 't'], ['3', '3'], ['3', '3'], ['ctrl+Right', '\\x00t'], ['5', '5'],
    ['space', ' '], ['1', '1']];

test('a session recorded in the window plays in the page with the capture tool\'s frames, opened and through its link',
    { skip: windowSessionsMissing() }, async (t) => {
        const keysFile = path.join(scratchFolder(), 'recorded in the window.keys');
        const recorded = await inTheWindow('record', keysFile, ...typedInTheWindow.map(([name]) => name));
        if (recorded.status === windowToolsMissing) return t.skip(recorded.output.trim());
        assert.equal(recorded.status, 0, `recording in the window: ${recorded.output}`);
        const script = readFileSync(keysFile, 'latin1');
        assert.equal(script.replace(/\\p\d+;|\\v\d+;|\\s/g, ''), keysOf(typedInTheWindow), `the window recorded ${script}`);
        assert.match(script, /\\p\d+;/, `the window recorded no pause: ${script}`);
        for (const how of ['opened', 'through its link']) {
            const { context, page } = await newWatchedPage();
            if (how === 'opened') {
                await openPage(page);
                await type(page, [['4', '4']]);  // a scene the recording does not start from
                await openRecording(page, keysFile);
            } else {
                await page.goto(`${pageAddress}#keys=${encodeURIComponent(script)}`);
            }
            const played = await assertPlaysAsCaptured(page, keysFile, `the window's recording ${how}`);
            t.diagnostic(`recorded in the window (${script}), played in the page ${how}: ${played} frames, ` +
                'hash for hash the capture tool\'s');
            await context.close();
        }
    });

// The key log of the latency benchmark (bench/web/page_latency.mjs): asked
// for, each key names the first frame drawn once the program had read it,
// which is the frame before it with the key's effect, or the same picture
// again for a key that changes nothing; not asked for, the page keeps none.
test('the key log names each key\'s arrival and the frame that shows it, and is kept only when asked for', async () => {
    const plain = await newWatchedPage();
    await openPage(plain.page);
    await type(plain.page, [['t', 't']]);
    assert.deepEqual(await plain.page.evaluate(() => [typeof window.spritedemoKeyLog, typeof window.Module.framePut]),
        ['undefined', 'undefined'], 'a key log kept unasked');
    await plain.context.close();

    const { context, page } = await newWatchedPage();
    await context.addInitScript(() => { window.spritedemoKeyLog = []; });
    await openPage(page);
    const started = await page.evaluate(() => performance.now());
    const presses = [['t', 't'], ['Shift+T', 'T'], ['Space', ' ']];
    await type(page, presses);
    await page.waitForFunction((count) => window.spritedemoKeyLog.length >= count, presses.length, settle);
    await waitUntilIdle(page);
    const { log, drawn } = await page.evaluate(() => ({ log: window.spritedemoKeyLog, drawn: window.framesDrawn }));
    assert.equal(log.length, presses.length, `${log.length} keys logged for ${presses.length} typed`);
    let arrived = started;
    for (const [i, entry] of log.entries()) {
        const what = `${presses[i][0]}, logged as ${JSON.stringify(entry)}`;
        assert.ok(arrived <= entry.arrival && entry.arrival <= entry.put && entry.put <= entry.next,
            `${what}: not in the order arrival, put, next animation frame`);
        arrived = entry.arrival;
        // The first drawing is the mode being set; frame n is drawing n + 1.
        const [before, shown, after] = drawn.slice(entry.frame, entry.frame + 3);
        assert.equal(entry.changed, shown !== before, `${what}: whether the picture changed`);
        if (i === 0) {
            assert.equal(before, frameHash(captureLastFrame('').rgba), `${what}: the frame before is not the first picture`);
            assert.equal(shown, frameHash(captureLastFrame('t').rgba), `${what}: the frame named does not show it`);
        }
        // Space shows the selected object's square for one frame only.
        if (i === 2) assert.notEqual(shown, after, `${what}: the frame named is not the square's`);
    }
    assert.deepEqual(log.map((entry) => entry.changed), [true, false, true]);
    await context.close();
});

test('a link with #keys= plays its session; a link that does not parse says why and the demo runs live', async () => {
    const { context, page } = await newWatchedPage();
    await page.goto(`${pageAddress}#keys=${encodeURIComponent(windowSession)}`);
    await assertPlaysAsCaptured(page, keysFileOf(windowSession), 'the link');
    // A link that ends with Esc, which ends the demo: every frame up to the end.
    await page.goto(`${pageAddress}#keys=333t%20%5Ce`);
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
    const expected = captureFrames(keysFileOf('333t \\e'));
    assert.deepEqual(await page.evaluate(() => window.framesDrawn.slice(1)), expected, 'the frames of #keys=333t%20%5Ce');
    // One that ends with Ctrl+C, which breaks the demo off as main's status 0.
    const broken = await newWatchedPage();
    await broken.page.goto(`${pageAddress}#keys=${encodeURIComponent('33t\\x03')}`);
    await broken.page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
    assert.equal(await broken.page.locator('#overlay-text').innerText(), 'The demo has ended.');
    assert.deepEqual(await broken.page.evaluate(() => window.framesDrawn.slice(1)), captureFrames(keysFileOf('33t\\x03')),
        'the frames of a link that ends with Ctrl+C');
    await broken.context.close();

    // Each a link pasted over the last, which starts the page again.
    const misspelt = 'Cannot play the link: its keys go after #keys=, in small letters; the demo runs live.';
    for (const [hash, why] of [
        ['#keys=12%5Cq', 'Cannot play the link: unknown escape \\q; the demo runs live.'],
        ['#keys=%3Cimg%20src%3Dx%3E%5Cx4', 'Cannot play the link: \\x needs two hex digits; the demo runs live.'],
        ['#keys=%E0%A4%A', 'Cannot play the link: its keys are not percent-encoded text; the demo runs live.'],
        ['#KEYS=333', misspelt], ['#keys', misspelt], ['#Keys=3', misspelt],
    ]) {
        await Promise.all([page.waitForEvent('load', settle), page.goto(`${pageAddress}${hash}`)]);
        await page.waitForFunction(() => document.body.dataset.state === 'running', null, settle);
        await waitUntilIdle(page);
        assert.equal(await page.locator('#messages').textContent(), why + '\n', hash);
        assert.equal(await page.locator('#messages img').count(), 0, `${hash} made HTML`);
        assertSamePicture(await canvasPixels(page), captureLastFrame('').rgba, `${hash}: the start`);
        await type(page, [['3', '3'], ['t', 't']]);
        assertSamePicture(await canvasPixels(page), captureLastFrame('3t').rgba, `${hash}: live`);
    }
    await context.close();
});

test('while a recording plays the keyboard is ignored, but Esc ends the demo', async () => {
    const { context, page } = await newWatchedPage();
    await page.goto(`${pageAddress}#keys=${encodeURIComponent('3\\p100000;1')}`);
    await page.waitForFunction(() => document.body.dataset.state === 'running', null, settle);
    await page.waitForFunction(() => window.Module.progress && window.Module.progress.charactersRead === 1, null, settle);
    for (const key of ['3', 't', 'Space', 'ArrowUp']) await page.keyboard.press(key);
    await page.locator('[data-key="1"]').dispatchEvent('click');  // an on-screen key
    await framesDrawn(page, 5);
    const progress = await page.evaluate(() => window.Module.progress);
    assert.equal(progress.charactersRead, 1, 'a key of the keyboard reached the program while the recording played');
    assert.equal(await page.locator('#notice').innerText(), 'Playing the link');
    assertSamePicture(await canvasPixels(page), captureLastFrame('3').rgba, 'while it plays');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
    await context.close();
});

test('a recording made in the page plays in the capture tool, through its link and in the window with the same frames', async (t) => {
    const { context, page } = await newWatchedPage();
    await openPage(page);
    await type(page, [['3', '3'], ['t', 't']]);  // before the recording: brought back one a poll
    const typed = await typedSoFar(page);
    await page.keyboard.press('F9');
    await page.waitForFunction(() => !document.getElementById('rec-mark').hidden, null, settle);
    assert.equal(await page.locator('#record').getAttribute('aria-pressed'), 'true');
    await type(page, [['1', '1'], ['Space', ' '], ['5', '5']]);
    await framesDrawn(page, 10);
    await type(page, [['ArrowLeft', '\\x00\\x4b'], ['4', '4']]);
    const [download] = await Promise.all([page.waitForEvent('download', settle), page.locator('#record').click()]);
    await waitUntilIdle(page);
    assert.equal(await typedSoFar(page), typed + 6, 'F9 or the button reached the program');
    assert.equal(await page.locator('#rec-mark').isHidden(), true);
    assert.match(download.suggestedFilename(), /^spritedemo-\d{8}-\d{6}-\d{3}\.keys$/);
    assert.equal(await page.locator('#saved').innerText(), `Recording downloaded as ${download.suggestedFilename()}.`);
    const script = readFileSync(await download.path(), 'latin1');
    assert.match(script, /^\\v2;3t\\s\\p\d+;1\\p\d+; \\p\d+;5\\p\d+;\\x00K\\p\d+;4\\p\d+;$/, 'the recording');

    // In the capture tool, its last frame is the scene the recording ended at.
    const keysFile = keysFileOf(script);
    assertSamePicture(await canvasPixels(page), captureLastFrame(script).rgba, 'the scene recorded');
    // Its link plays it in the page, frame for frame as the capture tool shows it.
    const link = await page.locator('#recording-link').getAttribute('href');
    assert.equal(decodeURIComponent(new URL(link).hash.slice('#keys='.length)), script);
    await page.goto(link);
    const playedInPage = await assertPlaysAsCaptured(page, keysFile, 'the link of the recording');
    await context.close();

    // In the window, its frame log hash for hash the capture tool's frames.
    await t.test('in the window', { skip: windowSessionsMissing() }, async (t) => {
        const played = await inTheWindow('play', keysFile);
        if (played.status === windowToolsMissing) return t.skip(played.output.trim());
        assert.equal(played.status, 0, `the page's recording played in the window: ${played.output}`);
        const frames = Number(/^ok: .* (\d+) frames/m.exec(played.output)?.[1]);
        assert.equal(frames, playedInPage, `the window played ${frames} frames, the page ${playedInPage}: ${played.output}`);
        t.diagnostic(`recorded in the page (${script}), played in the window: ${frames} frames, hash for hash the ` +
            'capture tool\'s');
    });
});

test('notices stand over the picture, never in it; F1 shows and hides the card of the keys', async () => {
    const { context, page } = await newWatchedPage();
    // As it starts, where a keyboard plays: how to find every key, for a few seconds.
    await page.goto(pageAddress);
    await page.waitForFunction(() => document.body.dataset.state === 'running' &&
        document.getElementById('notice').textContent === 'F1: keys' && !document.getElementById('notice').hidden,
    null, settle);
    await waitUntilIdle(page);
    await type(page, [['3', '3']]);
    const shown = await canvasPixels(page);
    const typed = await typedSoFar(page);
    const [download] = await Promise.all([page.waitForEvent('download', settle), page.keyboard.press('F12')]);
    assert.equal(await page.locator('#notice').innerText(), `Screenshot saved: ${download.suggestedFilename()}`);
    assert.equal(await page.locator('#notice').isVisible(), true);
    const screenshot = readIndexedPng(readFileSync(await download.path()));
    assert.ok(Buffer.from(screenshot.rgba).equals(Buffer.from(captureLastFrame('3').rgba)), 'the screenshot holds the notice');
    // About two seconds, counted by the page's clock.
    const started = Date.now();
    await page.waitForFunction(() => document.getElementById('notice').hidden, null, settle);
    assert.ok(Date.now() - started >= 1000, 'the notice went at once');

    await page.keyboard.press('F9');
    await page.waitForFunction(() => !document.getElementById('rec-mark').hidden, null, settle);
    assert.equal(await page.locator('#rec-mark').isVisible(), true);
    await page.keyboard.press('F1');
    const card = page.locator('#key-card');
    assert.equal(await card.isVisible(), true, 'F1 shows no card');
    const cardText = await card.innerText();
    for (const key of ['Esc', 'Space', 'F1', 'F9', 'F12', 'Alt', 'Enter']) assert.ok(cardText.includes(key), `the card has no ${key}`);
    await framesDrawn(page, 3);
    assertSamePicture(await canvasPixels(page), shown, 'the canvas under the notices');
    await page.screenshot({ path: path.join(screenshotFolder, 'desktop-key-card.png') });
    await page.keyboard.press('F1');
    assert.equal(await card.isHidden(), true, 'F1 again leaves the card');
    await Promise.all([page.waitForEvent('download', settle), page.keyboard.press('F9')]);
    await waitUntilIdle(page);
    assert.equal(await typedSoFar(page), typed, 'F1, F9 or F12 reached the program');
    await context.close();
});

// Starts recording after the keys 3 and t, and records 1 and Space.
async function recordSome(page) {
    await openPage(page);
    await type(page, [['3', '3'], ['t', 't']]);
    await page.keyboard.press('F9');
    await page.waitForFunction(() => !document.getElementById('rec-mark').hidden, null, settle);
    await type(page, [['1', '1'], ['Space', ' ']]);
}

test('a recording under way is offered as the demo ends, a recording is opened or dropped, or the link changes', async () => {
    // Long enough for the notice of it to be seen.
    const opened = keysFileOf('33\\p60;', 'opened.keys');
    const ends = (key) => async (page) => {
        await page.keyboard.press(key);
        await page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
    };
    for (const [how, act, last] of [
        ['Esc', ends('Escape'), '\\e'],
        ['Ctrl+C', ends('Control+c'), ''],
        ['a file opened', (page) => openRecording(page, opened), ''],
        ['a file dropped', (page) => openRecording(page, opened, 'drop'), ''],
        ['a link given', async (page) => {
            await page.evaluate(() => { location.hash = `#keys=${encodeURIComponent('33\\p60;')}`; });
            await noticeSays(page, 'Playing the link');
        }, ''],
    ]) {
        const { context, page } = await newWatchedPage();
        await recordSome(page);
        const [download] = await Promise.all([page.waitForEvent('download', settle), act(page)]);
        const script = readFileSync(await download.path(), 'latin1');
        assert.equal(script.replace(/\\p\d+;|\\v\d+;|\\s/g, ''), `3t1 ${last}`, `${how}: the recording is ${script}`);
        assert.equal(await page.locator('#rec-mark').isHidden(), true, `${how}: the page shows REC`);
        assert.equal(await page.locator('#record').innerText(), 'Record', `${how}: the button`);
        assert.equal(await page.locator('#record').getAttribute('aria-pressed'), 'false', `${how}: the button`);
        // The file and the link stay on the page, also once it has started again.
        assert.match(await page.locator('#recorded').innerText(), new RegExp(`^Recorded: ${download.suggestedFilename()}, and`),
            `${how}: the page does not name the recording`);
        const link = await page.locator('#recording-link').getAttribute('href');
        assert.equal(decodeURIComponent(new URL(link).hash.slice('#keys='.length)), script, `${how}: the link`);
        await context.close();
        if (!last) continue;
        // Ended by Esc, it plays to the same end.
        const again = await newWatchedPage();
        await again.page.goto(link);
        await again.page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
        assert.deepEqual(await again.page.evaluate(() => window.framesDrawn.slice(1)), captureFrames(keysFileOf(script)),
            `${how}: the frames of the recording`);
        await again.context.close();
    }
});

test('leaving the page while it records asks first', async () => {
    const { context, page } = await newWatchedPage();
    await recordSome(page);
    const [dialog] = await Promise.all([page.waitForEvent('dialog', settle), page.close({ runBeforeUnload: true })]);
    assert.equal(dialog.type(), 'beforeunload');
    await dialog.dismiss();
    await type(page, [['5', '5']]);
    await Promise.all([page.waitForEvent('download', settle), page.keyboard.press('F9')]);
    let askedAgain = false;
    page.once('dialog', (second) => { askedAgain = true; second.accept(); });
    await Promise.all([page.waitForEvent('close', settle), page.close({ runBeforeUnload: true })]);
    assert.equal(askedAgain, false, 'the page asked with no recording under way');
    await context.close();
});

// A generator of the same bytes on every run (mulberry32).
function seededBytes(seed, count) {
    const bytes = Buffer.alloc(count);
    for (let i = 0; i < count; ++i) {
        seed = (seed + 0x6d2b79f5) >>> 0;
        let t = Math.imul(seed ^ (seed >>> 15), seed | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        bytes[i] = (t ^ (t >>> 14)) >>> 24;
    }
    return bytes;
}

test('a recording of up to 1 MiB, of any bytes, is kept for the fresh start it plays from; a longer one is refused', async () => {
    const mebibyte = 1 << 20;
    // Every byte but Esc, Ctrl+C and the backslash once, in a shuffled order,
    // then more to 1 MiB, a backslash taken as ]: the demo ends at the
    // first Esc or Ctrl+C after them.
    const random = seededBytes(20240611, mebibyte).map((byte) => (byte === 0x5c ? 0x5d : byte));
    const once = [...Array(256).keys()].filter((byte) => ![0x03, 0x1b, 0x5c].includes(byte));
    const order = seededBytes(7, 256);
    once.sort((a, b) => order[a] - order[b] || a - b).forEach((byte, i) => { random[i] = byte; });
    const zeros = keysFileOf(Buffer.alloc(mebibyte), 'zeros.keys');
    const shuffled = keysFileOf(random, 'random.keys');
    const over = keysFileOf(Buffer.alloc(mebibyte + 1, '3'), 'over.keys');

    const { context, page } = await newWatchedPage();
    await openPage(page);
    await openRecording(page, zeros);
    await page.waitForFunction(() => window.Module.progress && window.Module.progress.charactersRead >= 20, null, settle);
    assertSamePicture(await canvasPixels(page), captureLastFrame('').rgba, 'playing NUL bytes');

    await openRecording(page, shuffled);
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
    const expected = captureFrames(shuffled);
    assert.ok(expected.length > once.length, `the random bytes showed only ${expected.length} frames`);
    assert.deepEqual(await page.evaluate(() => window.framesDrawn.slice(1)), expected, 'the frames of the random bytes');
    assert.equal(await page.locator('#messages').isVisible(), false, 'the page shows messages');

    await giveRecording(page, over);
    await page.waitForFunction(() => !document.getElementById('messages').hidden, null, settle);
    assert.equal(await page.locator('#messages').textContent(),
        'Cannot play over.keys: it is over 1 MiB, longer than any recording of keys.\n');
    await context.close();
});

test('Start again plays the recording again, opened or through its link', async () => {
    const script = '333t \\e';
    const keysFile = keysFileOf(script, 'ends.keys');
    const expected = captureFrames(keysFile);
    for (const how of ['opened', 'through its link']) {
        const { context, page } = await newWatchedPage();
        if (how === 'opened') {
            await openPage(page);
            await openRecording(page, keysFile);
        } else {
            await page.goto(`${pageAddress}#keys=${encodeURIComponent(script)}`);
        }
        for (const round of ['first', 'again']) {
            await page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
            assert.deepEqual(await page.evaluate(() => window.framesDrawn.slice(1)), expected, `${how}, ${round}`);
            if (round === 'first') await Promise.all([page.waitForEvent('load', settle), page.locator('#restart').click()]);
        }
        await context.close();
    }
});

test('a recording opened or dropped while the page loads plays once it has loaded', async () => {
    const keysFile = keysFileOf(windowSession, 'early.keys');
    for (const how of ['button', 'drop']) {
        const { context, page } = await newWatchedPage();
        let release;
        const released = new Promise((resolve) => { release = resolve; });
        await page.route('**/spritedemo.wasm', async (route) => { await released; await route.continue(); });
        await page.goto(pageAddress, { waitUntil: 'commit' });
        await page.waitForFunction(() => window.Module && document.body.dataset.state === 'loading', null, settle);
        await giveRecording(page, keysFile, how);
        assert.equal(await page.evaluate(() => document.body.dataset.state), 'loading', `${how}: loaded too soon`);
        release();
        await noticeSays(page, 'Playing early.keys');
        await assertPlaysAsCaptured(page, keysFile, `${how}, while loading`);
        await context.close();
    }
});
// Time travel. A session whose keys change the picture at frames 38, 40 and
// 42, so that going back from 43 to 38 crosses two of them, each of which
// opens the page again, paused there.
const travelScript = '33t\\p34;2\\p1;1\\p1;t\\p10; 6\\p20;';

// The page, opened again or not on the way, is paused at `frame`; the
// progress of the page then showing.
async function pausedAt(page, frame, what) {
    for (let tries = 0; ; ++tries) {
        try {
            await page.waitForFunction((frame) => document.body.dataset.state === 'running' && window.Module.progress &&
                window.Module.progress.paused && window.Module.progress.frame === frame, frame, settle);
            return await page.evaluate(() => window.Module.progress);
        } catch (error) {
            // The page opening again while it was waited on.
            if (tries > 3 || !/context was destroyed|navigat/i.test(error.message)) {
                const progress = await page.evaluate(() => window.Module.progress).catch(() => 'gone');
                throw new Error(`${what}: not paused at frame ${frame}: ${JSON.stringify(progress)} (${error.message})`);
            }
        }
    }
}

async function assertShowsFrame(page, frames, frame, what) {
    const shown = frameHash(await canvasPixels(page));
    assert.equal(shown, frames[frame], `${what}: the picture is not the capture tool's frame ${frame}` +
        ` (it is its frame ${frames.indexOf(shown)})`);
    assert.equal(await page.locator('#notice').innerText(), `Paused: frame ${frame}`, `${what}: the notice`);
}

function atOf(link) {
    const hash = new URL(link).hash;
    const at = /&at=(\d+)$/.exec(hash);
    return { keys: decodeURIComponent(hash.slice('#keys='.length, at.index)), frame: Number(at[1]) };
}

test('a link with &at= opens paused at its frame; F6 steps on, F7 steps back, opening the page again across a key; ' +
    'F5 plays on with the capture tool\'s frames', async () => {
    const frames = captureFrames(keysFileOf(travelScript));
    assert.equal(frames.length, 76, 'the session changed: its frames');
    const { context, page } = await newWatchedPage();
    await page.goto(`${pageAddress}#keys=${encodeURIComponent(travelScript)}&at=40`);
    await pausedAt(page, 40, 'opened at 40');
    await assertShowsFrame(page, frames, 40, 'opened at 40');
    // Only the frame sought was drawn: the mode set, then frame 40.
    assert.deepEqual(await page.evaluate(() => window.framesDrawn.slice(1)), [frames[40]], 'the frames drawn on the way');
    const link = await page.locator('#frame-link').getAttribute('href');
    assert.deepEqual(atOf(link), { keys: travelScript, frame: 40 }, 'the link to the frame shown');

    for (const frame of [41, 42, 43]) {
        await page.keyboard.press('F6');
        await pausedAt(page, frame, `F6 to ${frame}`);
        await assertShowsFrame(page, frames, frame, `F6 to ${frame}`);
    }
    let opened = 0;
    page.on('load', () => { ++opened; });
    for (const frame of [42, 41, 40, 39, 38]) {
        await page.keyboard.press('F7');
        await pausedAt(page, frame, `F7 to ${frame}`);
        await assertShowsFrame(page, frames, frame, `F7 to ${frame}`);
    }
    assert.equal(opened, 2, 'going back across the keys at 42 and 40 should open the page again twice');
    assert.deepEqual(atOf(page.url()), { keys: travelScript, frame: 39 }, 'the page opened again at');

    // Paused, nothing moves for two seconds.
    const drawn = await page.evaluate(() => window.framesDrawn.length);
    const progress = await page.evaluate(() => window.Module.progress);
    await page.waitForTimeout(2000);
    assert.equal(await page.evaluate(() => window.framesDrawn.length), drawn, 'a frame was drawn while paused');
    assert.deepEqual(await page.evaluate(() => window.Module.progress), progress, 'the program went on while paused');

    // F5 goes on: every frame from 39 on is the capture tool's.
    await page.keyboard.press('F5');
    await page.waitForFunction(() => window.Module.played, null, { timeout: 60_000 });
    assert.deepEqual(await page.evaluate(([from, to]) => window.framesDrawn.slice(from, to),
        [drawn, drawn + frames.length - 39]), frames.slice(39), 'the frames after F5');
    assert.equal(await page.evaluate(() => window.Module.played.frames), frames.length);
    assert.equal(opened, 2, 'F5 opened the page again');
    await context.close();
});

test('the buttons pause, step and go on; the timeline seeks on and back; F5 and Pause never reload the page', async () => {
    const frames = captureFrames(keysFileOf(travelScript));
    const { context, page } = await newWatchedPage();
    await page.goto(`${pageAddress}#keys=${encodeURIComponent(travelScript)}`);
    await page.waitForFunction(() => window.Module.progress && window.Module.progress.frame >= 5, null, settle);
    // No key a test types makes headless Chromium reload, so the test sees
    // that the page cancels what F5 and Pause would do by default.
    await page.evaluate(() => {
        window.notOpenedAgain = true;
        window.reloadsRefused = [];
        addEventListener('keydown', (event) => window.reloadsRefused.push([event.key, event.defaultPrevented]));
    });
    for (const key of ['F5', 'Pause']) {
        await page.keyboard.press(key);
        const { frame } = await page.waitForFunction(() => window.Module.progress.paused && window.Module.progress, null,
            settle).then((handle) => handle.jsonValue());
        await assertShowsFrame(page, frames, frame, `paused by ${key}`);
        await page.keyboard.press(key);
        await page.waitForFunction(() => !window.Module.progress.paused, null, settle);
    }
    assert.equal(await page.evaluate(() => window.notOpenedAgain), true, 'F5 or Pause reloaded the page');
    assert.deepEqual(await page.evaluate(() => window.reloadsRefused),
        [['F5', true], ['F5', true], ['Pause', true], ['Pause', true]], 'the browser was left its default for F5 or Pause');

    const pause = page.locator('#pause');
    await pause.click();
    const { frame } = await page.waitForFunction(() => window.Module.progress.paused && window.Module.progress, null,
        settle).then((handle) => handle.jsonValue());
    assert.equal(await pause.innerText(), 'Go on');
    assert.equal(await pause.getAttribute('aria-pressed'), 'true');
    await page.locator('#next-frame').click();
    await pausedAt(page, frame + 1, 'the next frame button');
    await assertShowsFrame(page, frames, frame + 1, 'the next frame button');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'a button took the focus');

    // The timeline reaches the last frame seen; dragged on, it seeks there.
    const timeline = page.locator('#timeline');
    await page.waitForFunction((last) => document.getElementById('timeline').max === String(last), frame + 1, settle)
        .catch(async () => assert.fail(`the timeline reaches ${await timeline.getAttribute('max')}, not the frame shown`));
    await page.locator('#pause').click();
    await page.waitForFunction(() => window.Module.progress.frame >= 55, null, settle);
    await pause.click();
    await page.waitForFunction(() => window.Module.progress.paused, null, settle);
    await timeline.fill('45');  // no frame drawn on the way
    await pausedAt(page, 45, 'the timeline back to 45');
    await assertShowsFrame(page, frames, 45, 'the timeline back to 45');
    assert.equal(await page.evaluate(() => window.framesDrawn.length), 2, 'frames drawn on the way back to 45');
    assert.ok(Number(await timeline.getAttribute('max')) >= 55, 'the timeline forgot the frames seen');
    await timeline.fill('50');
    await pausedAt(page, 50, 'the timeline on to 50');
    await assertShowsFrame(page, frames, 50, 'the timeline on to 50');
    assert.equal(await page.locator('#timeline-frame').innerText(), '50');
    assert.equal(await page.evaluate(() => window.framesDrawn.length), 3, 'frames drawn on the way on to 50');
    await page.locator('#back-frame').click();
    await pausedAt(page, 49, 'the previous frame button');
    await assertShowsFrame(page, frames, 49, 'the previous frame button');

    // A link past the end: its last frame, and why, below the picture.
    await page.goto(`${pageAddress}#keys=${encodeURIComponent(travelScript)}&at=500`);
    await page.waitForFunction(() => /no frame 500/.test(document.getElementById('messages').textContent), null, settle);
    assert.equal(await page.locator('#messages').textContent(), `There is no frame 500: the keys end at frame ${frames.length - 1}.\n`);
    // Paused at the frame after them, the first of the keyboard's, which shows the same scene.
    await pausedAt(page, frames.length, 'past the end');
    assert.equal(frameHash(await canvasPixels(page)), frames.at(-1), 'past the end: the picture');
    assert.equal(await page.locator('#notice').innerText(), `Paused: frame ${frames.length}`);
    assert.equal(await page.locator('#timeline-box').isHidden(), true, 'the timeline stays once the keys are played');
    await context.close();
});

test('going back in a live session opens the page at the frame with the keys played so far, the recording offered first',
    async () => {
    const { context, page } = await newWatchedPage();
    await openPage(page);
    await page.keyboard.press('F9');
    await page.waitForFunction(() => !document.getElementById('rec-mark').hidden, null, settle);
    await type(page, [['3', '3'], ['t', 't']]);
    await page.keyboard.press('F5');
    await page.waitForFunction(() => window.Module.progress.paused, null, settle);
    assert.equal(await page.locator('#timeline-box').isHidden(), true, 'a live session has a timeline');
    const link = atOf(await page.locator('#frame-link').getAttribute('href'));
    assert.equal(link.keys.replace(/\\p\d+;/g, ''), '3t', `the link's keys ${link.keys}`);
    const frames = captureFrames(keysFileOf(link.keys));
    assert.equal(frames.length - 1, link.frame, 'the link is not to the last frame of its keys');
    await assertShowsFrame(page, frames, link.frame, 'paused');
    // Back, one frame at a time, to before the t: the page opens again there.
    let opened = false;
    const downloads = [];
    page.on('download', (download) => downloads.push(download));
    page.on('load', () => { opened = true; });
    for (let frame = link.frame - 1; !opened; --frame) {
        assert.ok(frame >= 0, 'the page never opened again');
        // A screenshot still leaving as the page goes: the recording waits behind it.
        await page.keyboard.press('F12');
        await page.keyboard.press('F7');
        await pausedAt(page, frame, `F7 to ${frame}`);
        await assertShowsFrame(page, frames, frame, `F7 to ${frame}`);
    }
    // With the keys to where it went back from: the pauses stepped back over are gone.
    assert.equal(atOf(page.url()).keys, link.keys.replace(/\\p\d+;$/, ''), 'the page opened again with other keys');
    // The recording under way was stopped and downloaded before the page left.
    const recordings = downloads.filter((download) => download.suggestedFilename().endsWith('.keys'));
    assert.equal(recordings.length, 1, 'the recording was not offered');
    const recorded = readFileSync(await recordings[0].path(), 'latin1');
    assert.equal(recorded.replace(/\\p\d+;|\\v\d+;|\\s/g, ''), '3t', `the recording ${recorded}`);
    await context.close();
});

// The golden sessions (tests/golden), each through the page's link: every
// frame it draws hashed as tests/golden_sessions_test.cpp hashes it, FNV-1a
// of 64 bits over each pixel's red, green and blue, line for line against
// NAME.frames. The 64 bits are two halves of 32, the prime being 2^40 + 0x1b3.
const goldenFolder = path.join(root, 'tests/golden');

function goldenHash(rgba) {
    let high = 0xcbf29ce4;
    let low = 0x84222325;
    for (let i = 0; i < rgba.length; ++i) {
        if ((i & 3) === 3) continue;  // alpha
        const mixed = (low ^ rgba[i]) >>> 0;
        const product = mixed * 0x1b3;
        high = (Math.imul(high, 0x1b3) + Math.floor(product / 0x100000000) + ((mixed << 8) >>> 0)) >>> 0;
        low = product >>> 0;
    }
    return high.toString(16).padStart(8, '0') + low.toString(16).padStart(8, '0');
}

test('the golden sessions play in the page with every frame as their .frames files have it', async () => {
    const scripts = readdirSync(goldenFolder).filter((name) => name.endsWith('.keys')).sort();
    assert.ok(scripts.length >= 3, `${goldenFolder} holds ${scripts.length} key scripts`);
    for (const name of scripts) {
        const { context, page } = await newWatchedPage(goldenHash);
        const script = readFileSync(path.join(goldenFolder, name), 'latin1');
        await page.goto(`${pageAddress}#keys=${encodeURIComponent(script)}`);
        await page.waitForFunction(() => window.Module && window.Module.played, null, { timeout: 60_000 });
        const expected = readFileSync(path.join(goldenFolder, name.replace(/\.keys$/, '.frames')), 'latin1')
            .split('\n').filter((line) => line !== '');
        const played = await page.evaluate(() => window.Module.played.frames);
        assert.equal(played, expected.length, `${name}: the page showed ${played} frames, the file has ${expected.length}`);
        // The first picture drawn is the mode being set.
        const drawn = await page.evaluate((count) => window.framesDrawn.slice(1, 1 + count), played);
        const differing = drawn.findIndex((hash, i) => hash !== expected[i]);
        assert.equal(differing, -1, `${name}: frame ${differing} is ${drawn[differing]}, the file has ${expected[differing]}`);
        await context.close();
    }
});

// The page as one file. Copied alone to a folder and opened from disk, or
// served beside the others: a link plays its keys to the capture tool's
// frames, nothing is fetched beyond the file, and the links it gives (a
// recording's, a paused frame's) name the file where it stands.
test('the page as one file plays a #keys= link opened from disk and from a host; its links name where it stands', async () => {
    const onePage = path.join(scratchFolder(), 'spritedemo-page.html');
    copyFileSync(path.join(webFolder, 'spritedemo-page.html'), onePage);
    const keys = '33t\\p12; 1\\p3;5';
    const keysFile = keysFileOf(keys);
    for (const address of [pathToFileURL(onePage).href, pageAddress.replace(/spritedemo\.html$/, 'spritedemo-page.html')]) {
        const { context, page } = await newWatchedPage();
        const fetched = [];
        page.on('request', (request) => { if (!request.url().startsWith('data:')) fetched.push(request.url()); });
        await page.goto(`${address}#keys=${encodeURIComponent(keys)}`);
        await assertPlaysAsCaptured(page, keysFile, address);
        assertSamePicture(await canvasPixels(page), captureLastFrame(keys).rgba, `${address}: the last frame`);
        assert.deepEqual(fetched.filter((url) => url.split('#')[0] !== address), [], `${address}: fetched beside the page`);

        await page.keyboard.press('F9');
        await page.waitForFunction(() => !document.getElementById('rec-mark').hidden, null, settle);
        await type(page, [['2', '2']]);
        await Promise.all([page.waitForEvent('download', settle), page.keyboard.press('F9')]);
        const recording = await page.locator('#recording-link').getAttribute('href');
        assert.ok(recording.startsWith(`${address}#keys=`), `${address}: the recording's link is ${recording}`);
        await page.keyboard.press('F5');
        const { frame } = await page.waitForFunction(() => window.Module.progress.paused && window.Module.progress, null,
            settle).then((handle) => handle.jsonValue());
        const frameLink = await page.locator('#frame-link').getAttribute('href');
        assert.ok(frameLink.startsWith(`${address}#keys=`), `${address}: the frame's link is ${frameLink}`);
        // The frame's link opens the file again, paused at the frame.
        const frames = captureFrames(keysFileOf(atOf(frameLink).keys));
        const again = await context.newPage();
        await again.goto(frameLink);
        await pausedAt(again, frame, `${address}: the frame's link`);
        await assertShowsFrame(again, frames, frame, `${address}: the frame's link`);
        await context.close();
    }
});

// A GIF as a viewer shows it: each picture (a hash of its pixels) and the
// hundredths of a second it stays, a picture that stays over several
// images counted once.
function gifShown(file) {
    const gif = readGif(readFileSync(file));
    assert.deepEqual([gif.width, gif.height], [320, 200], `${file}: the size`);
    const shown = [];
    for (const { rgba, delay } of gif.frames) {
        const hash = frameHash(rgba);
        if (shown.length > 0 && shown.at(-1).hash === hash) shown.at(-1).hundredths += delay;
        else shown.push({ hash, hundredths: delay });
    }
    return shown;
}

function captureGif(keysFile) {
    const gif = path.join(scratchFolder(), 'capture.gif');
    const run = spawnSync(captureTool, ['--keys-file', keysFile, '--gif', gif], { cwd: picturesFolder, encoding: 'utf8' });
    assert.equal(run.status, 0, `spritedemo-capture failed: ${run.stderr}`);
    return gif;
}

// The recording downloaded offers its GIF: named as it is, and, decoded,
// the capture tool's GIF of the recording, picture for picture and
// hundredth for hundredth.
async function assertGifAsCaptured(page, keysDownload, what) {
    const gifLink = page.locator('#recording-gif');
    await gifLink.waitFor(settle);
    const [download] = await Promise.all([page.waitForEvent('download', settle), gifLink.click()]);
    assert.equal(download.suggestedFilename(), keysDownload.suggestedFilename().replace(/\.keys$/, '.gif'), `${what}: its name`);
    const script = readFileSync(await keysDownload.path(), 'latin1');
    const ours = gifShown(await download.path());
    const capture = gifShown(captureGif(keysFileOf(script)));
    assert.deepEqual(ours, capture, `${what}: the GIF of ${script} is not the capture tool's`);
    return { script, pictures: ours.length, hundredths: ours.reduce((sum, { hundredths }) => sum + hundredths, 0),
        bytes: statSync(await download.path()).size };
}

async function startRecording(page) {
    await page.keyboard.press('F9');
    await page.waitForFunction(() => !document.getElementById('rec-mark').hidden, null, settle);
}

// A selection's flash at frames 2 and 14.
const flashes = '3 \\p10; \\p10;';

test('a recording made in the page offers its GIF, the capture tool\'s picture for picture and hundredth for hundredth',
    async (t) => {
    const stopByButton = (page) => Promise.all([page.waitForEvent('download', settle), page.locator('#record').click()]);
    for (const [how, record, leastBytes = 0] of [
        ['after keys, with the flash of a selection, stopped by the button', async (page) => {
            await openPage(page);
            await type(page, [['3', '3'], ['t', 't']]);
            await startRecording(page);
            await type(page, [['1', '1'], ['Space', ' '], ['5', '5']]);
            await framesDrawn(page, 10);
            await type(page, [['ArrowLeft', '\\x00\\x4b'], ['Space', ' ']]);
            return stopByButton(page);
        }],
        ['from the start, stopped by F9', async (page) => {
            await openPage(page);
            await startRecording(page);
            await type(page, [['1', '1'], ['t', 't']]);
            await framesDrawn(page, 5);
            return Promise.all([page.waitForEvent('download', settle), page.keyboard.press('F9')]);
        }],
        // A frame stepped back over comes out of the recording and of the
        // GIF; stopped while paused, the GIF is made once the demo goes on.
        ['paused, stepped back and on, stopped while paused', async (page) => {
            await openPage(page);
            await type(page, [['3', '3']]);
            await startRecording(page);
            await type(page, [['2', '2'], ['t', 't']]);
            await framesDrawn(page, 20);
            await page.keyboard.press('F5');
            await page.waitForFunction(() => window.Module.progress.paused, null, settle);
            const { frame } = await page.evaluate(() => window.Module.progress);
            await page.keyboard.press('F7');
            await pausedAt(page, frame - 1, 'stepped back');
            await page.keyboard.press('F7');
            await pausedAt(page, frame - 2, 'stepped back again');
            await page.keyboard.press('F6');
            await pausedAt(page, frame - 1, 'stepped on');
            const stopped = await Promise.all([page.waitForEvent('download', settle), page.keyboard.press('F9')]);
            await framesDrawn(page, 3);
            assert.equal(await page.locator('#recording-gif').count(), 0, 'the GIF came before the demo went on');
            await page.keyboard.press('F5');
            return stopped;
        }],
        // The GIF starts at the frame shown at the recording's first poll and
        // ends at the one shown at the first poll after it: here the frame
        // after a flash, each time.
        ['started and stopped in the flash of a selection, paused, as a link plays', async (page) => {
            const frames = captureFrames(keysFileOf(flashes));
            assert.notEqual(frames[2], frames[3], 'frame 2 is not the flash of the selection');
            assert.notEqual(frames[14], frames[15], 'frame 14 is not the flash of the selection');
            await page.goto(`${pageAddress}#keys=${encodeURIComponent(flashes)}&at=2`);
            await pausedAt(page, 2, 'opened in the flash');
            await startRecording(page);
            for (let frame = 3; frame <= 14; ++frame) {
                await page.keyboard.press('F6');
                await pausedAt(page, frame, `stepped to ${frame}`);
            }
            const stopped = await Promise.all([page.waitForEvent('download', settle), page.keyboard.press('F9')]);
            // To frame 15, the rest of the flash, then on to the poll after it.
            await page.keyboard.press('F6');
            await pausedAt(page, 15, 'stepped to 15');
            await page.keyboard.press('F6');
            return stopped;
        }],
        // The page takes the GIF a part of 64 KiB at a time.
        ['long enough to come in several parts, as a link plays', async (page) => {
            await page.goto(`${pageAddress}#keys=${encodeURIComponent(`\\p30;${'4t3t'.repeat(100)}`)}`);
            await page.waitForFunction(() => document.body.dataset.state === 'running', null, settle);
            await startRecording(page);
            await page.waitForFunction(() => window.Module.played, null, { timeout: 60_000 });
            return stopByButton(page);
        }, 2 << 16],
        ['ended by Esc', async (page) => {
            await openPage(page);
            await startRecording(page);
            await type(page, [['1', '1'], ['3', '3']]);
            const [download] = await Promise.all([page.waitForEvent('download', settle), page.keyboard.press('Escape')]);
            await page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
            return [download];
        }],
    ]) {
        const { context, page } = await newWatchedPage();
        const [keysDownload] = await record(page);
        const made = await assertGifAsCaptured(page, keysDownload, how);
        assert.ok(made.pictures >= 3, `${how}: the GIF shows only ${made.pictures} pictures`);
        assert.ok(made.bytes >= leastBytes, `${how}: the GIF has only ${made.bytes} bytes`);
        t.diagnostic(`${how}: ${made.script.length > 80 ? `${made.script.slice(0, 80)}...` : made.script}: ${made.pictures} pictures in ` +
            `${made.hundredths} hundredths, ${made.bytes} bytes, the capture tool's`);
        await context.close();
    }
});

function inViewport(locator) {
    return locator.evaluate((element) => {
        const box = element.getBoundingClientRect();
        return box.width > 0 && box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth;
    });
}

test('after a recording on a phone its links, GIF, Copy link and Share are in view; Copy link and Share give the link',
    async () => {
    const context = await browser.newContext({ viewport: phones.portrait, hasTouch: true, isMobile: true,
        deviceScaleFactor: 2, acceptDownloads: true, permissions: ['clipboard-read', 'clipboard-write'] });
    // A share sheet, where headless Chromium has none: what it was handed.
    await context.addInitScript(() => {
        window.shared = [];
        navigator.share = (data) => {
            window.shared.push({ title: data.title, url: data.url, files: (data.files || []).map((file) => file.name) });
            return Promise.resolve();
        };
        navigator.canShare = (data) => data.files.every((file) => file.type === 'image/gif');
    });
    const page = await context.newPage();
    page.on('pageerror', (error) => console.error('page error:', error.message));
    await openPage(page);
    await control(page, 'Record').tap();
    await page.waitForFunction(() => !document.getElementById('rec-mark').hidden, null, settle);
    await tap(page, [['move farther', '3'], ['next sprite', 't']]);
    const [download] = await Promise.all([page.waitForEvent('download', settle), control(page, 'Stop recording').tap()]);
    await page.locator('#recording-gif').waitFor(settle);
    await page.waitForTimeout(300);  // a smooth scroll would be over
    for (const id of ['recording-link', 'recording-gif', 'copy-link', 'share-link']) {
        assert.equal(await inViewport(page.locator(`#${id}`)), true, `#${id} is out of view after the recording`);
    }
    await page.screenshot({ path: path.join(screenshotFolder, 'phone-portrait-recorded.png') });
    const link = await page.locator('#recording-link').getAttribute('href');
    assert.equal(decodeURIComponent(new URL(link).hash.slice('#keys='.length)), readFileSync(await download.path(), 'latin1'));

    await control(page, 'Copy link').tap();
    await page.waitForFunction(() => document.getElementById('copy-link').textContent === 'Link copied', null, settle);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link, 'the clipboard');
    await control(page, 'Share').tap();
    await page.waitForFunction(() => window.shared.length === 1, null, settle);
    assert.deepEqual(await page.evaluate(() => window.shared[0]), { title: `spritedemo: ${download.suggestedFilename()}`,
        url: link, files: [download.suggestedFilename().replace(/\.keys$/, '.gif')] });
    await context.close();

    // Where the page may not use the clipboard, the link is copied as a
    // selection; with no share sheet there is no Share.
    const plain = await browser.newContext({ acceptDownloads: true, permissions: ['clipboard-read', 'clipboard-write'] });
    await plain.addInitScript(() => {
        window.clipboardKept = navigator.clipboard;
        Object.defineProperty(Navigator.prototype, 'clipboard', { get: () => undefined });
        delete Navigator.prototype.share;
    });
    const second = await plain.newPage();
    await openPage(second);
    await startRecording(second);
    await type(second, [['3', '3']]);
    await Promise.all([second.waitForEvent('download', settle), second.keyboard.press('F9')]);
    await second.locator('#copy-link').click();
    await second.waitForFunction(() => document.getElementById('copy-link').textContent === 'Link copied', null, settle);
    assert.equal(await second.evaluate(() => window.clipboardKept.readText()),
        await second.locator('#recording-link').getAttribute('href'), 'the clipboard, copied as a selection');
    assert.equal(await second.locator('#share-link').count(), 0, 'a Share button with no share sheet');
    await plain.close();
});
