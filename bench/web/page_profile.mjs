// Where each page's main thread spends its time up to its first frame, and
// then over 4 s of running idle and 4 s with a key held (as page_bench.mjs
// holds it): Chromium's sampling profiler (every 100 us),
// started before the page is asked for, in a browser of its own for each
// page. Prints, for each stretch, the time sampled busy and the functions
// that took the most of it (their own time, not their callees').
//
//   node page_profile.mjs URL...
import { holdKeys, launchBrowser, watchCanvas } from './page_measure.mjs';

const runningMs = 4000;
const shown = 12;

// Own time of each function (name and file) in a profile, in ms, busiest first.
function ownTimes(profile) {
    const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
    const times = new Map();
    profile.samples.forEach((id, i) => {
        const frame = nodes.get(id).callFrame;
        const name = `${frame.functionName || '(anonymous)'} ${frame.url.split('/').pop()}`.trim();
        times.set(name, (times.get(name) ?? 0) + (profile.timeDeltas[i] ?? 0) / 1000);
    });
    return [...times].sort((a, b) => b[1] - a[1]);
}

function report(title, profile) {
    const times = ownTimes(profile);
    const busy = times.filter(([name]) => name !== '(idle)').reduce((sum, [, ms]) => sum + ms, 0);
    console.log(`${title}: ${busy.toFixed(1)} ms busy`);
    for (const [name, ms] of times.filter(([n]) => n !== '(idle)').slice(0, shown)) {
        console.log(`    ${ms.toFixed(1).padStart(7)} ms  ${name}`);
    }
}

for (const url of process.argv.slice(2)) {
    const browser = await launchBrowser();
    try {
        const page = await browser.newPage({ viewport: { width: 1280, height: 960 } });
        await page.addInitScript(watchCanvas);
        const session = await page.context().newCDPSession(page);
        await session.send('Profiler.enable');
        await session.send('Profiler.setSamplingInterval', { interval: 100 });
        await session.send('Profiler.start');
        await page.goto(url);
        await page.waitForFunction(() => window.pageBench.firstFrame !== null, null, { timeout: 20_000, polling: 1 });
        const firstFrame = await page.evaluate(() => window.pageBench.firstFrame);
        const { profile: starting } = await session.send('Profiler.stop');
        report(`${url.split('/').pop()}, up to the first frame at ${firstFrame.toFixed(1)} ms`, starting);
        for (const held of [false, true]) {
            await session.send('Profiler.start');
            const framesBefore = await page.evaluate(() => window.pageBench.animationFrames);
            if (held) await holdKeys(page, Date.now() + runningMs);
            else await page.waitForTimeout(runningMs);
            const frames = (await page.evaluate(() => window.pageBench.animationFrames)) - framesBefore;
            const { profile: running } = await session.send('Profiler.stop');
            report(`${url.split('/').pop()}, ${runningMs / 1000} s running ${held ? 'with a key held' : 'idle'}, ${frames} frames`, running);
        }
    } finally {
        await browser.close();
    }
}
