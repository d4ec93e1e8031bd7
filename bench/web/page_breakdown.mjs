// Where our page's CPU a frame and first frame go, against the fair peer:
// each page as served (both canvases shown at 960 x 720), and each with its
// canvas shown at 320 x 200 CSS pixels, in turns, a browser of its own for
// each load. Also when each file of each page had come, and the page's own
// milestones to its first frame.
//
//   node page_breakdown.mjs OURS_URL PEER_URL [ROUNDS]
import { measure, median } from './page_measure.mjs';

const [oursUrl, peerUrl, roundsText = '3'] = process.argv.slice(2);
const rounds = Number(roundsText);

const atPictureSize = 'canvas { width: 320px !important; height: 200px !important; aspect-ratio: auto !important; }';
const variants = {
    'ours': { url: oursUrl },
    // What laying out the page's text costs the first frame: the same page
    // handed over the same way, once as it is and once with all but the
    // picture hidden.
    'ours, handed over by the test': { url: oursUrl, firstStyle: '' },
    'ours, handed over, only the picture shown': { url: oursUrl, firstStyle: 'main > :not(#stage) { display: none; }' },
    'ours, canvas at 320 x 200': { url: oursUrl, style: `#screen { width: 320px !important; } ${atPictureSize}` },
    'peer': { url: peerUrl },
    'peer, canvas at 320 x 200': { url: peerUrl, style: atPictureSize },
};

const names = Object.keys(variants);
const runs = Object.fromEntries(names.map((name) => [name, []]));
for (let round = 0; round < rounds; ++round) {
    const order = round % 2 === 0 ? names : [...names].reverse();
    for (const name of order) {
        const result = await measure(variants[name].url, variants[name]);
        runs[name].push(result);
        const m = result.milestones;
        console.log(`round ${round + 1} ${name}: first frame ${result.firstFrameMs.toFixed(1)} ms (page came ` +
            `${m.pageCameMs.toFixed(1)}, DOMContentLoaded ${m.domContentLoadedMs.toFixed(1)}, first put ${m.firstPutMs.toFixed(1)}), ` +
            `${result.cpuMsPerFrame.toFixed(2)} ms CPU a frame, canvas shown at ` +
            `${result.canvasShown.width} x ${result.canvasShown.height}; files came at ` +
            result.arrivals.map((a) => `${a.file} ${a.responseEndMs.toFixed(0)} ms`).join(', '));
    }
}

const kinds = ['renderer', 'gpu-process', 'browser'];
const ms = (values) => median(values).toFixed(2) + ' ms';
console.log(`\n| page | first frame | DOMContentLoaded | first put | main thread idle / held | ` +
    `all processes idle | ${kinds.join(' | ')} (idle) |`);
console.log(`|---|---|---|---|---|---|${kinds.map(() => '---|').join('')}`);
for (const name of names) {
    const r = runs[name];
    const byKind = kinds.map((kind) => ms(r.map((x) => x.cpuMsPerFrameByKind[kind] ?? 0)));
    console.log(`| ${name} | ${median(r.map((x) => x.firstFrameMs)).toFixed(1)} ms | ` +
        `${median(r.map((x) => x.milestones.domContentLoadedMs)).toFixed(1)} ms | ` +
        `${median(r.map((x) => x.milestones.firstPutMs)).toFixed(1)} ms | ` +
        `${ms(r.map((x) => x.idle.mainThreadMsPerFrame))} / ${ms(r.map((x) => x.held.mainThreadMsPerFrame))} | ` +
        `${ms(r.map((x) => x.cpuMsPerFrame))} | ${byKind.join(' | ')} |`);
}
