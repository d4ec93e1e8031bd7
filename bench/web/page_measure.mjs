// One load of a page in Debian's Chromium, measured as page_bench.mjs
// describes: first frame; CPU an animation frame, at idle and then with a key
// held, across every process of the browser, by kind of process, and of the
// renderer's main thread alone; download gzipped. Shared by page_bench.mjs,
// page_breakdown.mjs and page_profile.mjs.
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
// A held key as Chromium repeats it: a keydown every 33 ms. It moves the
// selected object right for half the time and back left for the other
// half, so that it never stops at an edge.
const repeatMs = 33;
const heldKeys = ['1', '2'];
const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// Counts putImageData calls and animation frames, and stamps the first put
// that shows a lit pixel.
export function watchCanvas() {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    window.pageBench = { puts: 0, firstPut: null, firstFrame: null, animationFrames: 0 };
    const count = () => { ++window.pageBench.animationFrames; requestAnimationFrame(count); };
    requestAnimationFrame(count);
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
        const result = put.call(this, image, ...rest);
        ++window.pageBench.puts;
        if (window.pageBench.firstPut === null) window.pageBench.firstPut = performance.now();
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

// utime + stime of a /proc stat line, in ticks, with the exited children's
// when `children`.
function statTicks(stat, children) {
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const own = Number(fields[11]) + Number(fields[12]);
    return children ? own + Number(fields[13]) + Number(fields[14]) : own;
}

// Seconds of CPU the processes have had, each counted with its exited
// children, in all and by the kind of process (Chromium's --type: renderer,
// gpu-process, utility; the browser process has none); and of the
// renderers' main threads, where the page's script runs (the thread whose id
// is the process's: Chromium leaves it unnamed, so as not to rename the
// process).
function cpuSeconds(pids) {
    let ticks = 0;
    let mainTicks = 0;
    const byKind = {};
    for (const pid of pids) {
        try {
            const own = statTicks(readFileSync(`/proc/${pid}/stat`, 'utf8'), true);
            const kind = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'))?.[1] ?? 'browser';
            ticks += own;
            byKind[kind] = (byKind[kind] ?? 0) + own / clockTicks;
            if (kind !== 'renderer') continue;
            mainTicks += statTicks(readFileSync(`/proc/${pid}/task/${pid}/stat`, 'utf8'), false);
        } catch { /* gone meanwhile */ }
    }
    return { all: ticks / clockTicks, byKind, main: mainTicks / clockTicks };
}

// CPU a frame over `ms` of running while `during` runs: in all, by kind of
// process and of the main thread, over the animation frames the page had.
async function running(page, ms, during = (end) => page.waitForTimeout(end - Date.now())) {
    const counts = () => page.evaluate(() => ({ frames: window.pageBench.animationFrames, puts: window.pageBench.puts }));
    const before = { cpu: cpuSeconds(browserProcesses()), ...(await counts()) };
    await during(Date.now() + ms);
    const after = { cpu: cpuSeconds(browserProcesses()), ...(await counts()) };
    const frames = after.frames - before.frames;
    const perFrame = (seconds) => (seconds * 1000) / frames;
    const byKind = Object.fromEntries(Object.entries(after.cpu.byKind).map(([kind, seconds]) =>
        [kind, perFrame(seconds - (before.cpu.byKind[kind] ?? 0))]));
    return {
        frames,
        puts: after.puts - before.puts,
        cpuMsPerFrame: perFrame(after.cpu.all - before.cpu.all),
        cpuMsPerFrameByKind: byKind,
        rendererAndGpuMsPerFrame: (byKind.renderer ?? 0) + (byKind['gpu-process'] ?? 0),
        mainThreadMsPerFrame: perFrame(after.cpu.main - before.cpu.main),
    };
}

// A key held until `end`: keydowns repeated every repeatMs, the first key
// for the first half, the second for the rest.
export async function holdKeys(page, end) {
    const halfway = Date.now() + (end - Date.now()) / 2;
    for (const [key, until] of [[heldKeys[0], halfway], [heldKeys[1], end]]) {
        while (Date.now() < until) {
            const next = Date.now() + repeatMs;
            await page.keyboard.down(key);
            await page.waitForTimeout(Math.max(0, next - Date.now()));
        }
        await page.keyboard.up(key);
    }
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
        const idle = await running(page, runningMs);
        const held = await running(page, runningMs, (end) => holdKeys(page, end));
        // Where the canvas is shown, in CSS pixels, and when each file had come.
        const shown = await page.evaluate(() => {
            const canvas = document.querySelector('canvas');
            return { width: canvas.clientWidth, height: canvas.clientHeight };
        });
        const arrivals = await page.evaluate(() => performance.getEntriesByType('resource')
            .map((entry) => ({ file: entry.name.split('/').pop(), responseEndMs: entry.responseEnd })));
        // The page's own milestones up to its first frame.
        const milestones = await page.evaluate(() => {
            const navigation = performance.getEntriesByType('navigation')[0];
            return { pageCameMs: navigation.responseEnd, domContentLoadedMs: navigation.domContentLoadedEventStart,
                     firstPutMs: window.pageBench.firstPut };
        });
        let gzipped = 0;
        for (const body of await Promise.all(bodies)) gzipped += gzipSync(body, { level: 9 }).length;
        return {
            firstFrameMs: firstFrame,
            // At idle, as breakdown compares them; and then with a key held.
            cpuMsPerFrame: idle.cpuMsPerFrame,
            cpuMsPerFrameByKind: idle.cpuMsPerFrameByKind,
            frames: idle.frames,
            idle,
            held,
            downloadBytes: gzipped,
            files: bodies.length,
            canvasShown: shown,
            arrivals,
            milestones,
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
