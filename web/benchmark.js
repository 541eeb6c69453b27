// The web build's benchmark rows: all programs' files together, gzipped,
// and the time from opening the page from the disk to the first prompt in
// headless Chromium (a fresh profile each time, member_checkout, whose first
// output is its prompt). Prints Markdown rows and names a missed target
// (2 MB; 300 ms). With a second site (another build of the page), the two
// are opened in turn, run by run, so that both see the same load, and the
// second one's first prompt is printed as well.
//
//   node web/benchmark.js SITE_DIR [RUNS] [OTHER_SITE_DIR]   (COURSE_CHROMIUM, else PATH)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const url = require('node:url');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const site = process.argv[2];
const runs = Number(process.argv[3] || 20);
const other = process.argv[4] || null;

function summary(times) {
  times.sort((a, b) => a - b);
  const mean = times.reduce((a, b) => a + b, 0) / times.length;
  const spread = Math.sqrt(times.reduce((a, b) => a + (b - mean) ** 2, 0) / times.length);
  return { mean, text: `${mean.toFixed(0)} ms ± ${spread.toFixed(0)} ms (median ${times[times.length >> 1].toFixed(0)} ms, ${runs} runs)` };
}

async function main() {
  const folder = path.join(site, 'programs');
  const all = Buffer.concat(fs.readdirSync(folder).sort().map((file) => fs.readFileSync(path.join(folder, file))));
  const gzipped = zlib.gzipSync(all, { level: 9 }).length;

  const executablePath =
    process.env.COURSE_CHROMIUM ||
    execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const pageOf = (dir) => url.pathToFileURL(path.join(dir, 'index.html')).href + '#member_checkout';
  const sites = other === null ? [site] : [site, other];
  const times = sites.map(() => []);
  for (let i = 0; i < runs; i++) {
    for (let k = 0; k < sites.length; k++) {
      const context = await browser.newContext();
      const tab = await context.newPage();
      await tab.goto(pageOf(sites[k]));
      await tab.waitForFunction(() => window.courseTiming && window.courseTiming.firstPaint !== null);
      times[k].push(await tab.evaluate(() => window.courseTiming.firstPaint));
      await context.close();
    }
  }
  await browser.close();
  const [mine, theirs] = times.map(summary);
  const count = fs.readdirSync(folder).length;
  console.log('| Case | Result | Target |');
  console.log('|---|---|---|');
  console.log(`| ${count} programs for the browser, gzipped together | ${(gzipped / 1e6).toFixed(2)} MB (${(all.length / 1e6).toFixed(2)} MB unpacked) | under 2 MB |`);
  console.log(`| page opened from the disk to the first prompt | ${mine.text} | within 300 ms |`);
  if (theirs) {
    console.log(`| the same, ${other} | ${theirs.text} | |`);
  }
  if (gzipped >= 2e6) {
    console.log(`target missed: ${(gzipped / 1e6).toFixed(2)} MB gzipped`);
  }
  if (mine.mean > 300) {
    console.log(`target missed: ${mine.mean.toFixed(0)} ms to the first prompt`);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
