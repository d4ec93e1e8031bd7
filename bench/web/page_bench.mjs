// Our page against the fair peer (peer.cpp, peer.html: a 320 x 200 picture
// put into an opaque canvas each animation frame, shown as ours is at 960 x
// 720, pixelated), in Debian's Chromium, in turns: each round loads each
// page once in a browser of its own (a cold cache), the order of the two
// swapped every round. For each load:
//   first frame    ms from the start of navigation to the first putImageData
//                  that shows anything but black;
//   main thread    CPU of the renderer's main thread an animation frame,
//                  over a few seconds at idle and then with a key held;
//   renderer + GPU CPU of the renderer and GPU processes an animation frame,
//                  which show the canvas, the same two ways;
//   all processes  every process of the browser, at idle;
//   download       every file served, gzipped at level 9, summed.
// Prints the medians, ours / peer with the spread of the rounds' own
// ratios, and writes them all as JSON. With BEFORE_URL, an earlier build of
// our page is loaded in the same turns, and its medians and ratio to the
// peer are printed beside ours.
//
//   node page_bench.mjs OURS_URL PEER_URL [ROUNDS] [OUT.json] [BEFORE_URL]
import { writeFileSync } from 'node:fs';

import { measure, median } from './page_measure.mjs';

const [oursUrl, peerUrl, roundsText = '7', outFile, beforeUrl] = process.argv.slice(2);
const rounds = Number(roundsText);

const measures = [
    ['first frame', 'ms', (r) => r.firstFrameMs],
    ['main thread a frame, idle', 'ms', (r) => r.idle.mainThreadMsPerFrame],
    ['main thread a frame, a key held', 'ms', (r) => r.held.mainThreadMsPerFrame],
    ['renderer + GPU a frame, idle', 'ms', (r) => r.idle.rendererAndGpuMsPerFrame],
    ['renderer + GPU a frame, a key held', 'ms', (r) => r.held.rendererAndGpuMsPerFrame],
    ['all processes a frame, idle', 'ms', (r) => r.idle.cpuMsPerFrame],
    ['all processes a frame, a key held', 'ms', (r) => r.held.cpuMsPerFrame],
    ['download, gzipped', 'bytes', (r) => r.downloadBytes],
];

const urls = { ours: oursUrl, peer: peerUrl, ...(beforeUrl ? { before: beforeUrl } : {}) };
const names = Object.keys(urls);
const runs = Object.fromEntries(names.map((name) => [name, []]));
for (let round = 0; round < rounds; ++round) {
    const order = round % 2 === 0 ? names : [...names].reverse();
    for (const name of order) {
        const r = await measure(urls[name]);
        runs[name].push(r);
        console.log(`round ${round + 1} ${name}: first frame ${r.firstFrameMs.toFixed(1)} ms ` +
            `(page came ${r.milestones.pageCameMs.toFixed(1)}, DOMContentLoaded ${r.milestones.domContentLoadedMs.toFixed(1)}, ` +
            `first put ${r.milestones.firstPutMs.toFixed(1)}); main thread ${r.idle.mainThreadMsPerFrame.toFixed(3)} ms idle, ` +
            `${r.held.mainThreadMsPerFrame.toFixed(3)} ms held; renderer + GPU ${r.idle.rendererAndGpuMsPerFrame.toFixed(3)} ms idle, ` +
            `${r.held.rendererAndGpuMsPerFrame.toFixed(3)} ms held; ${r.idle.frames} and ${r.held.frames} frames, ` +
            `${r.idle.puts} and ${r.held.puts} puts; ${r.downloadBytes} bytes gzipped in ${r.files} files`);
    }
}

const summary = {};
const beforeColumns = beforeUrl ? ' before | before / peer |' : '';
console.log(`\n| measure | ours | peer | ours / peer | rounds' own ratios |${beforeColumns}`);
console.log(`|---|---|---|---|---|${beforeUrl ? '---|---|' : ''}`);
for (const [name, unit, value] of measures) {
    const ours = runs.ours.map(value);
    const peer = runs.peer.map(value);
    const ratios = ours.map((o, i) => o / peer[i]);
    summary[name] = { ours: median(ours), peer: median(peer), ratio: median(ours) / median(peer),
                      ratioLow: Math.min(...ratios), ratioHigh: Math.max(...ratios) };
    const s = summary[name];
    const shown = (v) => (unit === 'bytes' ? String(v) : v.toFixed(unit === 'ms' && v < 10 ? 3 : 1));
    let before = '';
    if (beforeUrl) {
        s.before = median(runs.before.map(value));
        before = ` ${shown(s.before)} ${unit} | ${(s.before / s.peer).toFixed(2)} |`;
    }
    console.log(`| ${name} | ${shown(s.ours)} ${unit} | ${shown(s.peer)} ${unit} | ${s.ratio.toFixed(2)} | ` +
        `${s.ratioLow.toFixed(2)} to ${s.ratioHigh.toFixed(2)} |${before}`);
}
if (outFile) writeFileSync(outFile, JSON.stringify({ rounds, runs, summary }, null, 2));
