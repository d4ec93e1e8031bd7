// One load of a page in Debian's Chromium, measured as page_bench.mjs
// describes: first frame, CPU a frame across every process of the browser,
// download gzipped. Shared by page_bench.mjs and page_breakdown.mjs.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The browser test's own copy of playwright-core (scripts/web.sh installs it).
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');

const runningMs = 4000;
const settleMs = 1000;
const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// Counts putImageData calls, and stamps the first that shows a lit pixel.
export function watchCanvas() {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    window.pageBench = { puts: 0, firstFrame: null };
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
        const result = put.call(this, image, ...rest);
        ++window.pageBench.puts;
        if (window.pageBench.firstFrame === null) {
            const data = image.data;
            for (let i = 0; i < data.length; i += 4) {
                if (data[i] | data[i + 1] | data[i + 2]) {
                    window.pageBench.firstFrame = performance.now();
                    break;
                }
            }
        }
        return result;
    };
}

// Every descendant of this process: the browser and all of its processes.
function browserProcesses() {
    const children = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            if (!children.has(parent)) children.set(parent, []);
            children.get(parent).push(Number(entry));
        } catch { /* gone meanwhile */ }
    }
    const tree = [];
    for (const queue = [...(children.get(process.pid) ?? [])]; queue.length > 0;) {
        const pid = queue.pop();
        tree.push(pid);
        queue.push(...(children.get(pid) ?? []));
    }
    return tree;
}

// Seconds of CPU the processes have had, each counted with its exited
// children, in all and by the kind of process (Chromium's --type: renderer,
// gpu-process, utility; the browser process has none).
function cpuSeconds(pids) {
    let ticks = 0;
    const byKind = {};
    for (const pid of pids) {
        try {
            const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            const own = Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]);
            const kind = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'))?.[1] ?? 'browser';
            ticks += own;
            byKind[kind] = (byKind[kind] ?? 0) + own / clockTicks;
        } catch { /* gone meanwhile */ }
    }
    return { all: ticks / clockTicks, byKind };
}

// Debian's Chromium, headless, without its background connections.
export function launchBrowser() {
    return chromium.launch({
        executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
        chromiumSandbox: process.getuid?.() !== 0,
        args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync'],
    });
}

// One load of url in a browser of its own; `style`, when given, is CSS added
// to the page once it has loaded (page_breakdown.mjs uses it to resize
// canvases); `firstStyle`, CSS added to the page's own style sheet as it is
// served, so that it holds from the start (the page's file is then handed
// over by the test's route rather than the server).
export async function measure(url, { style, firstStyle } = {}) {
    const browser = await launchBrowser();
    try {
        const page = await browser.newPage({ viewport: { width: 1280, height: 960 } });
        await page.addInitScript(watchCanvas);
        if (firstStyle !== undefined) {
            await page.route(url, async (route) => {
                const response = await route.fetch();
                const html = (await response.text()).replace('</style>', `${firstStyle}</style>`);
                await route.fulfill({ response, body: html });
            });
        }
        const bodies = [];
        // What the page is made of; not the browser's own asking for an icon.
        page.on('response', (response) => {
            if (response.ok()) bodies.push(response.body().catch(() => Buffer.alloc(0)));
        });
        await page.goto(url);
        if (style) await page.addStyleTag({ content: style });
        await page.waitForFunction(() => window.pageBench.firstFrame !== null, null, { timeout: 20_000 });
        const firstFrame = await page.evaluate(() => window.pageBench.firstFrame);
        await page.waitForTimeout(settleMs);
        const cpuBefore = cpuSeconds(browserProcesses());
        const putsBefore = await page.evaluate(() => window.pageBench.puts);
        await page.waitForTimeout(runningMs);
        const cpuAfter = cpuSeconds(browserProcesses());
        const putsAfter = await page.evaluate(() => window.pageBench.puts);
        // Where the canvas is shown, in CSS pixels, and when each file had come.
        const shown = await page.evaluate(() => {
            const canvas = document.querySelector('canvas');
            return { width: canvas.clientWidth, height: canvas.clientHeight };
        });
        const arrivals = await page.evaluate(() => performance.getEntriesByType('resource')
            .map((entry) => ({ file: entry.name.split('/').pop(), responseEndMs: entry.responseEnd })));
        let gzipped = 0;
        for (const body of await Promise.all(bodies)) gzipped += gzipSync(body, { level: 9 }).length;
        return {
            firstFrameMs: firstFrame,
            cpuMsPerFrame: ((cpuAfter.all - cpuBefore.all) * 1000) / (putsAfter - putsBefore),
            cpuMsPerFrameByKind: Object.fromEntries(Object.entries(cpuAfter.byKind).map(([kind, seconds]) =>
                [kind, ((seconds - (cpuBefore.byKind[kind] ?? 0)) * 1000) / (putsAfter - putsBefore)])),
            frames: putsAfter - putsBefore,
            downloadBytes: gzipped,
            files: bodies.length,
            canvasShown: shown,
            arrivals,
        };
    } finally {
        await browser.close();
    }
}

export const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
