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
import { writeFileSync } from 'node:fs';

import { measure, median } from './page_measure.mjs';

const [oursUrl, peerUrl, roundsText = '5', outFile] = process.argv.slice(2);
const rounds = Number(roundsText);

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
