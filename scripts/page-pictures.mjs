// The page as it opens, photographed in Debian's Chromium for the README:
// at a desktop's size (docs/web.png) and on a phone held upright, with its
// touch screen and on-screen keys (docs/phone.png). Each is taken once the
// program runs and has polled for keys, so the canvas holds its first frame.
// scripts/web.sh pictures serves the page and runs it.
//
//   node scripts/page-pictures.mjs PAGE_ADDRESS OUT_FOLDER
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
// The browser test's own copy of playwright-core (scripts/web.sh installs it).
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');

const [pageAddress, out] = process.argv.slice(2);
if (!pageAddress || !out) {
    console.error('usage: node scripts/page-pictures.mjs PAGE_ADDRESS OUT_FOLDER');
    process.exit(2);
}

// The sizes of the browser test's desktop and upright phone.
const pictures = [
    { name: 'web.png', context: { viewport: { width: 1280, height: 720 } } },
    { name: 'phone.png',
      context: { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 } },
];

let browser;
try {
    browser = await chromium.launch({
        executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
        // Chromium's sandbox cannot run as root.
        chromiumSandbox: process.getuid?.() !== 0,
        args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync'],
    });
    mkdirSync(out, { recursive: true });
    for (const { name, context: options } of pictures) {
        const context = await browser.newContext(options);
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await page.goto(pageAddress);
        await page.waitForFunction(() => document.body.dataset.state === 'running' &&
            window.Module?.progress?.idlePolls > 0, null, { timeout: 20_000 });
        if (errors.length > 0) throw new Error(`the page failed: ${errors.join('; ')}`);
        await page.screenshot({ path: path.join(out, name) });
        console.log(`${name}: ${options.viewport.width} x ${options.viewport.height}` +
            (options.deviceScaleFactor ? `, ${options.deviceScaleFactor} device pixels a pixel` : ''));
        await context.close();
    }
} finally {
    await browser?.close();
}
