// The web page in Debian's Chromium: real key events typed into the canvas,
// and the canvas read back exactly, pixel for pixel, against the last frame
// that spritedemo-capture writes for the same keys.
//
//   SPRITEDEMO_WEB      the served folder of the web build (spritedemo.html, .js, .wasm, .data)
//   SPRITEDEMO_NATIVE_BUILD  the native build folder with spritedemo-capture and pictures/
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { readIndexedPng } from './png.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webFolder = path.resolve(root, process.env.SPRITEDEMO_WEB ?? 'build/web/site');
const nativeFolder = path.resolve(root, process.env.SPRITEDEMO_NATIVE_BUILD ?? 'build/release');
const captureTool = path.join(nativeFolder, 'spritedemo-capture');
const picturesFolder = path.join(nativeFolder, 'pictures');
const settle = { timeout: 20_000 };

// Each press as Playwright types it, and the characters the console should
// hand out for it, in the capture tool's --keys notation.
const pressesBeforeCheck = [
    ['3', '3'], ['3', '3'], ['t', 't'], ['Space', ' '], ['1', '1'], ['1', '1'], ['5', '5'],
    ['Shift+T', 'T'], ['ArrowUp', '\\x00\\x48'], ['Control+ArrowRight', '\\x00\\x74'],
];
const pressesAfterCheck = [
    ['Space', ' '], ['4', '4'], ['4', '4'], ['Tab', '\\x09'], ['Shift+Tab', '\\x00\\x0f'], ['Enter', '\\x0d'],
    ['Backspace', '\\x08'], ['F1', '\\x00\\x3b'], ['F11', '\\x00\\x85'], ['Control+a', '\\x01'],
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

// The last frame spritedemo-capture shows for these keys, as RGBA, and what
// the program wrote on standard error, run in `folder`.
function captureLastFrame(keysText, folder = picturesFolder) {
    const frames = scratchFolder();
    const run = spawnSync(captureTool, ['--keys', keysText, '--png', frames], { cwd: folder, encoding: 'utf8' });
    assert.equal(run.status, 0, `spritedemo-capture failed: ${run.stderr}`);
    const names = readdirSync(frames).filter((name) => name.endsWith('.png')).sort();
    assert.ok(names.length > 0, 'spritedemo-capture wrote no frame');
    const frame = readIndexedPng(readFileSync(path.join(frames, names.at(-1))));
    assert.equal(frame.width, 320);
    assert.equal(frame.height, 200);
    return { rgba: frame.rgba, stderr: run.stderr };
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
    for (const name of ['spritedemo.html', 'spritedemo.js', 'spritedemo.wasm', 'spritedemo.data']) {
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

    // Ctrl+C breaks the program off at its next key poll.
    await page.keyboard.press('Control+c');
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null, settle);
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
