import { launchBrowser, watchCanvas } from './page_measure.mjs';
for (const url of process.argv.slice(2)) for (let r = 0; r < 5; ++r) {
  const browser = await launchBrowser();
  const page = await browser.newPage({ viewport: { width: 1280, height: 960 } });
  await page.addInitScript(() => {
    window.__marks = {};
    new PerformanceObserver((l) => { for (const e of l.getEntries()) window.__marks[e.name] = e.startTime; }).observe({ type: 'paint', buffered: true });
  });
  await page.addInitScript(watchCanvas);
  await page.goto(url);
  await page.waitForFunction(() => window.pageBench.firstFrame !== null, null, { timeout: 20_000, polling: 1 });
  await page.waitForTimeout(300);
  const t = await page.evaluate(() => ({ first: window.pageBench.firstFrame, paint: window.__marks,
    nav: performance.getEntriesByType('navigation').map(e => [e.responseEnd, e.domInteractive, e.domContentLoadedEventEnd].map(Math.round)),
    res: performance.getEntriesByType('resource').map(e => `${e.name.split('/').pop()} ${Math.round(e.fetchStart)}-${Math.round(e.responseEnd)}`) }));
  console.log(url.split('/').pop(), JSON.stringify(t, (k, v) => typeof v === 'number' ? Math.round(v * 10) / 10 : v));
  await browser.close();
}
