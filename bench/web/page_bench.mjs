// Our page against the least page that puts a 320 x 200 picture into a
// canvas each animation frame (peer.cpp), in Debian's Chromium, in turns:
// each round loads each page once in a browser of its own (a cold cache),
// the order of the two swapped every round. For each load:
//   first frame  ms from the start of navigation to the first putImageData
//                that shows anything but black (our page blanks the canvas
//                before its pictures are read);
//   CPU a frame  utime + stime of every process of the browser over a few
//                seconds of running, over the putImageData calls in them;
//   download     every file served, gzipped at level 9, summed.
// Prints the medians, ours / peer, and writes them as JSON.
//
//   node page_bench.mjs OURS_URL PEER_URL [ROUNDS] [OUT.json]
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The browser test's own copy of playwright-core (scripts/web.sh installs it).
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');

const [oursUrl, peerUrl, roundsText = '5', outFile] = process.argv.slice(2);
const rounds = Number(roundsText);
const runningMs = 4000;
const settleMs = 1000;
const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// Counts putImageData calls, and stamps the first that shows a lit pixel.
function watchCanvas() {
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

// Seconds of CPU the processes have had, each counted with its exited children.
function cpuSeconds(pids) {
    let ticks = 0;
    for (const pid of pids) {
        try {
            const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            ticks += Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]);
        } catch { /* gone meanwhile */ }
    }
    return ticks / clockTicks;
}

async function measure(url) {
    const browser = await chromium.launch({
        executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
        chromiumSandbox: process.getuid?.() !== 0,
        args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync'],
    });
    try {
        const page = await browser.newPage({ viewport: { width: 1280, height: 960 } });
        await page.addInitScript(watchCanvas);
        const bodies = [];
        // What the page is made of; not the browser's own asking for an icon.
        page.on('response', (response) => {
            if (response.ok()) bodies.push(response.body().catch(() => Buffer.alloc(0)));
        });
        await page.goto(url);
        await page.waitForFunction(() => window.pageBench.firstFrame !== null, null, { timeout: 20_000 });
        const firstFrame = await page.evaluate(() => window.pageBench.firstFrame);
        await page.waitForTimeout(settleMs);
        const pids = browserProcesses();
        const cpuBefore = cpuSeconds(pids);
        const putsBefore = await page.evaluate(() => window.pageBench.puts);
        await page.waitForTimeout(runningMs);
        const cpuAfter = cpuSeconds(browserProcesses());
        const putsAfter = await page.evaluate(() => window.pageBench.puts);
        let gzipped = 0;
        for (const body of await Promise.all(bodies)) gzipped += gzipSync(body, { level: 9 }).length;
        return {
            firstFrameMs: firstFrame,
            cpuMsPerFrame: ((cpuAfter - cpuBefore) * 1000) / (putsAfter - putsBefore),
            frames: putsAfter - putsBefore,
            downloadBytes: gzipped,
            files: bodies.length,
        };
    } finally {
        await browser.close();
    }
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const runs = { ours: [], peer: [] };
for (let round = 0; round < rounds; ++round) {
    const order = round % 2 === 0 ? ['ours', 'peer'] : ['peer', 'ours'];
    for (const name of order) {
        const result = await measure(name === 'ours' ? oursUrl : peerUrl);
        runs[name].push(result);
        console.log(`round ${round + 1} ${name}: first frame ${result.firstFrameMs.toFixed(1)} ms, ` +
            `${result.cpuMsPerFrame.toFixed(2)} ms CPU a frame over ${result.frames} frames, ` +
            `${result.downloadBytes} bytes gzipped in ${result.files} files`);
    }
}

const summary = {};
for (const key of ['firstFrameMs', 'cpuMsPerFrame', 'downloadBytes']) {
    const ours = median(runs.ours.map((run) => run[key]));
    const peer = median(runs.peer.map((run) => run[key]));
    summary[key] = { ours, peer, ratio: ours / peer };
}
console.log('\n| measure | ours | peer | ours / peer |\n|---|---|---|---|');
console.log(`| first frame | ${summary.firstFrameMs.ours.toFixed(1)} ms | ${summary.firstFrameMs.peer.toFixed(1)} ms | ${summary.firstFrameMs.ratio.toFixed(2)} |`);
console.log(`| CPU a frame, all processes | ${summary.cpuMsPerFrame.ours.toFixed(2)} ms | ${summary.cpuMsPerFrame.peer.toFixed(2)} ms | ${summary.cpuMsPerFrame.ratio.toFixed(2)} |`);
console.log(`| download, gzipped | ${summary.downloadBytes.ours} bytes | ${summary.downloadBytes.peer} bytes | ${summary.downloadBytes.ratio.toFixed(2)} |`);
if (outFile) writeFileSync(outFile, JSON.stringify({ rounds, runs, summary }, null, 2));
