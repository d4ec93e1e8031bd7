// Where our page's CPU a frame and first frame go, against the peer page:
// each page as served, and each with its canvas shown at the other's size
// (ours at 320 x 200 CSS pixels, the peer's magnified to where ours is shown,
// pixelated as ours is), in turns, a browser of its own for each load. Also
// when each file of each page had come.
//
//   node page_breakdown.mjs OURS_URL PEER_URL [ROUNDS]
import { measure, median } from './page_measure.mjs';

const [oursUrl, peerUrl, roundsText = '3'] = process.argv.slice(2);
const rounds = Number(roundsText);

// Where ours is shown, from one load of it as served.
const probe = await measure(oursUrl);
const { width, height } = probe.canvasShown;

const variants = {
    'ours': { url: oursUrl },
    // What laying out the page's text costs the first frame: the same page
    // handed over the same way, once as it is and once with all but the
    // picture hidden.
    'ours, handed over by the test': { url: oursUrl, firstStyle: '' },
    'ours, handed over, only the picture shown': { url: oursUrl, firstStyle: 'main > :not(#stage) { display: none; }' },
    'ours, canvas at 320 x 200': {
        url: oursUrl,
        style: '#screen { width: 320px !important; } ' +
            '#canvas { width: 320px !important; height: 200px !important; aspect-ratio: auto !important; }',
    },
    'peer': { url: peerUrl },
    [`peer, canvas at ${width} x ${height}`]: {
        url: peerUrl,
        style: `canvas { width: ${width}px; height: ${height}px; image-rendering: pixelated; display: block; }`,
    },
};

const names = Object.keys(variants);
const runs = Object.fromEntries(names.map((name) => [name, []]));
for (let round = 0; round < rounds; ++round) {
    const order = round % 2 === 0 ? names : [...names].reverse();
    for (const name of order) {
        const result = await measure(variants[name].url, variants[name]);
        runs[name].push(result);
        console.log(`round ${round + 1} ${name}: first frame ${result.firstFrameMs.toFixed(1)} ms, ` +
            `${result.cpuMsPerFrame.toFixed(2)} ms CPU a frame, canvas shown at ` +
            `${result.canvasShown.width} x ${result.canvasShown.height}; files came at ` +
            result.arrivals.map((a) => `${a.file} ${a.responseEndMs.toFixed(0)} ms`).join(', '));
    }
}

const kinds = ['renderer', 'gpu-process', 'browser'];
console.log(`\n| page | first frame | CPU a frame, all processes | ${kinds.join(' | ')} |`);
console.log(`|---|---|---|${kinds.map(() => '---|').join('')}`);
for (const name of names) {
    const byKind = kinds.map((kind) => median(runs[name].map((r) => r.cpuMsPerFrameByKind[kind] ?? 0)).toFixed(2) + ' ms');
    console.log(`| ${name} | ${median(runs[name].map((r) => r.firstFrameMs)).toFixed(1)} ms | ` +
        `${median(runs[name].map((r) => r.cpuMsPerFrame)).toFixed(2)} ms | ${byKind.join(' | ')} |`);
}
