// From a key to the picture that shows it, our page against the fair peer
// (peer.cpp, peer.html), in Debian's Chromium, in turns: each round loads
// each page once in a browser of its own, the order of the two swapped every
// round, and types t at it every 30 ms for SECONDS, as bench-window.py types
// at the window. Each page keeps its key log (window.spritedemoKeyLog, set
// before it loads): for each key, its keydown's timeStamp, when the first
// frame drawn after the page took it was put into the canvas, and when the
// next animation frame began. Measured for each key:
//   to the put     from the keydown to the put of the frame that shows it:
//                  the goal is a p99 within one animation frame and the put;
//   to the next    from the keydown to the next animation frame after that
//   frame          put, by which the browser has shown the frame.
// Each putImageData is timed too, from the start of its animation frame (the
// put, below). Prints each run, then the keys of all rounds pooled, with
// ours / peer. performance.now() counts in steps of 0.1 ms here.
//
//   node page_latency.mjs OURS_URL PEER_URL [SECONDS] [ROUNDS] [OUT.json]
import { writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';

import { launchBrowser, median, watchCanvas } from './page_measure.mjs';

const [oursUrl, peerUrl, secondsText = '20', roundsText = '3', outFile] = process.argv.slice(2);
const seconds = Number(secondsText);
const rounds = Number(roundsText);
const keyEveryMs = 30;
const settleMs = 1000;

// The key log on, and every put timed from the start of its animation frame
// (the time every callback of that frame is handed; this one, asked first,
// runs before the page's own) to the put's end: all the page does for a
// frame before it is put, as long as a key taken then waits more than the
// animation frame itself.
function timePuts() {
    window.spritedemoKeyLog = [];
    window.putMs = [];
    let frameBegan = 0;
    const began = (now) => { frameBegan = now; requestAnimationFrame(began); };
    requestAnimationFrame(began);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        const result = put.apply(this, args);
        window.putMs.push(performance.now() - frameBegan);
        return result;
    };
}

const percentile = (values, share) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))] : NaN;
};
const spread = (values) => ({ count: values.length, median: median(values), p99: percentile(values, 0.99),
                              max: Math.max(...values) });

async function oneRun(url) {
    const browser = await launchBrowser();
    try {
        const page = await browser.newPage({ viewport: { width: 1280, height: 960 } });
        await page.addInitScript(timePuts);
        await page.addInitScript(watchCanvas);
        await page.goto(url);
        await page.waitForFunction(() => window.pageBench.firstFrame !== null, null, { timeout: 20_000 });
        await page.waitForTimeout(settleMs);
        const framesBefore = await page.evaluate(() => window.pageBench.animationFrames);
        const putsBefore = await page.evaluate(() => window.putMs.length);
        const keys = Math.floor((seconds * 1000) / keyEveryMs);
        const began = Date.now();
        for (let i = 0; i < keys; ++i) {
            await page.keyboard.press('t');
            await page.waitForTimeout(Math.max(0, began + (i + 1) * keyEveryMs - Date.now()));
        }
        const frameMs = (Date.now() - began) / ((await page.evaluate(() => window.pageBench.animationFrames)) - framesBefore);
        await page.waitForTimeout(500);
        const { log, putMs } = await page.evaluate((from) => ({ log: window.spritedemoKeyLog, putMs: window.putMs.slice(from) }),
            putsBefore);
        return {
            keys,
            logged: log.length,
            unchanged: log.filter((entry) => !entry.changed).length,
            frameMs,
            putMs,
            toPut: log.map((entry) => entry.put - entry.arrival),
            toNext: log.map((entry) => entry.next - entry.arrival),
        };
    } finally {
        await browser.close();
    }
}

const row = (name, r) => {
    const [put, toPut, toNext] = [spread(r.putMs), spread(r.toPut), spread(r.toNext)];
    return `| ${name} | ${r.keys} | ${r.logged} | ${r.unchanged} | ${r.frameMs.toFixed(2)} | ` +
        `${put.median.toFixed(3)} | ${put.p99.toFixed(3)} | ${toPut.median.toFixed(2)} | ${toPut.p99.toFixed(2)} | ` +
        `${toPut.max.toFixed(2)} | ${toNext.median.toFixed(2)} | ${toNext.p99.toFixed(2)} | ${toNext.max.toFixed(2)} |`;
};
const header = '| run | keys typed | logged | of them unchanged | animation frame ms | put median | p99 | ' +
    'to the put median | p99 | max | to the next frame median | p99 | max |\n' +
    '|---|---|---|---|---|---|---|---|---|---|---|---|---|';

const loadAtStart = loadavg().map((l) => l.toFixed(2)).join(' ');
const urls = { ours: oursUrl, peer: peerUrl };
const runs = { ours: [], peer: [] };
for (let round = 0; round < rounds; ++round) {
    for (const name of round % 2 === 0 ? ['ours', 'peer'] : ['peer', 'ours']) {
        const r = await oneRun(urls[name]);
        runs[name].push(r);
        console.log(`round ${round + 1} ${name}: ${r.logged} of ${r.keys} keys logged, to the put median ` +
            `${median(r.toPut).toFixed(2)} ms, p99 ${percentile(r.toPut, 0.99).toFixed(2)} ms`);
    }
}

console.log(`\nt every ${keyEveryMs} ms for ${seconds} s, ${rounds} rounds; ms from each keydown's timeStamp.\n`);
console.log(header);
for (const name of ['ours', 'peer']) runs[name].forEach((r, i) => console.log(row(`${name}, round ${i + 1}`, r)));
const pooled = Object.fromEntries(Object.entries(runs).map(([name, list]) => [name, {
    keys: list.reduce((sum, r) => sum + r.keys, 0),
    logged: list.reduce((sum, r) => sum + r.logged, 0),
    unchanged: list.reduce((sum, r) => sum + r.unchanged, 0),
    frameMs: median(list.map((r) => r.frameMs)),
    putMs: list.flatMap((r) => r.putMs),
    toPut: list.flatMap((r) => r.toPut),
    toNext: list.flatMap((r) => r.toNext),
}]));
console.log('');
console.log(header);
for (const name of ['ours', 'peer']) console.log(row(`${name}, all rounds`, pooled[name]));
const [ours, peer] = [pooled.ours, pooled.peer];
const ratio = (figure) => (figure(ours) / figure(peer)).toFixed(3);
console.log(`\nours / peer, all rounds: to the put median ${ratio((r) => median(r.toPut))}, ` +
    `p99 ${ratio((r) => percentile(r.toPut, 0.99))}; to the next frame median ${ratio((r) => median(r.toNext))}, ` +
    `p99 ${ratio((r) => percentile(r.toNext, 0.99))}`);
for (const [name, r] of Object.entries(pooled)) {
    const bound = r.frameMs + percentile(r.putMs, 0.99);
    const p99 = percentile(r.toPut, 0.99);
    console.log(`${name}: to the put p99 ${p99.toFixed(2)} ms against one animation frame and the put's p99 ` +
        `(${bound.toFixed(2)} ms): ${p99 <= bound ? 'met' : 'not met'}; ${r.keys - r.logged} keys not logged`);
}
console.log(`\nLoad average at the start: ${loadAtStart}; at the end: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
if (outFile) writeFileSync(outFile, JSON.stringify({ seconds, rounds, runs, pooled }, null, 2));
