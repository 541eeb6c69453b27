// The web build's benchmark rows: all programs' files together, gzipped,
// and the time from opening the page from the disk to the first prompt in
// headless Chromium (a fresh profile each time, member_checkout, whose first
// output is its prompt). Prints Markdown rows and names a missed target
// (2 MB; 300 ms). With a second site (another build of the page), the two
// are opened in turn, run by run, so that both see the same load, and the
// second one's first prompt is printed as well. Then the page's compiler:
// its files gzipped, and in a fresh profile the first compile of
// month_grid's source (the compiler's load included) and a later one in
// the same page, three times; and 自测 of that source (all of month_grid's
// cases) the first time in a fresh profile and again in the same page,
// three times, with the time of its cases alone.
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
  const compiles = [[], []];
  const source = fs.readFileSync(path.join(__dirname, '..', 'loops', 'month_grid.cpp'), 'utf8');
  for (let i = 0; i < 3; i++) {
    const context = await browser.newContext();
    const tab = await context.newPage();
    const query = `?program=month_grid&source=${encodeURIComponent(source)}&input=2024%202%0A`;
    await tab.goto(url.pathToFileURL(path.join(site, 'index.html')).href + query);
    await tab.waitForFunction(() => window.courseTiming.compiles.length === 1, null, { timeout: 120000 });
    await tab.click('#run-source');
    await tab.waitForFunction(() => window.courseTiming.compiles.length === 2, null, { timeout: 120000 });
    const [first, later] = await tab.evaluate(() => window.courseTiming.compiles);
    compiles[0].push(first);
    compiles[1].push(later);
    await context.close();
  }
  const checks = [[], [], [], []]; // first, later; their cases alone
  for (let i = 0; i < 3; i++) {
    const context = await browser.newContext();
    const tab = await context.newPage();
    const query = `?program=month_grid&source=${encodeURIComponent(source)}&check=1`;
    await tab.goto(url.pathToFileURL(path.join(site, 'index.html')).href + query);
    await tab.waitForFunction(() => window.courseTiming.selfchecks.length === 1, null, { timeout: 120000 });
    await tab.click('#self-check');
    await tab.waitForFunction(() => window.courseTiming.selfchecks.length === 2, null, { timeout: 120000 });
    const timing = await tab.evaluate(() => [window.courseTiming.selfchecks, window.courseTiming.selfcheckCases]);
    checks[0].push(timing[0][0]);
    checks[1].push(timing[0][1]);
    checks[2].push(timing[1][0]);
    checks[3].push(timing[1][1]);
    await context.close();
  }
  await browser.close();
  const compiler = path.join(site, 'compiler');
  const compilerFiles = fs.readdirSync(compiler).sort().map((file) => fs.readFileSync(path.join(compiler, file)));
  const compilerSize = compilerFiles.reduce((sum, bytes) => sum + bytes.length, 0);
  const compilerGzipped = compilerFiles.reduce((sum, bytes) => sum + zlib.gzipSync(bytes, { level: 6 }).length, 0);
  const page = Buffer.concat([fs.readFileSync(path.join(site, 'index.html')), all]);
  const pageGzipped = zlib.gzipSync(page, { level: 9 }).length;
  const range = (list) => `${(Math.min(...list) / 1000).toFixed(1)} to ${(Math.max(...list) / 1000).toFixed(1)} s`;
  const [mine, theirs] = times.map(summary);
  const count = fs.readdirSync(folder).length;
  console.log('| Case | Result | Target |');
  console.log('|---|---|---|');
  console.log(`| ${count} programs for the browser, gzipped together | ${(gzipped / 1e6).toFixed(2)} MB (${(all.length / 1e6).toFixed(2)} MB unpacked) | under 2 MB |`);
  console.log(`| page opened from the disk to the first prompt | ${mine.text} | within 300 ms |`);
  if (theirs) {
    console.log(`| the same, ${other} | ${theirs.text} | |`);
  }
  console.log(`| the page (index.html) and the programs, without the compiler, gzipped | ${(pageGzipped / 1e6).toFixed(2)} MB | under 2 MB |`);
  console.log(`| the compiler (compiler/, loaded on the first edit), gzipped | ${(compilerGzipped / 1e6).toFixed(1)} MB (${(compilerSize / 1e6).toFixed(0)} MB unpacked) | |`);
  console.log(`| month_grid's source compiled in the page, first (the compiler loaded from the disk) | ${range(compiles[0])} (3 fresh profiles) | |`);
  console.log(`| the same source compiled again in the same page | ${range(compiles[1])} | |`);
  console.log(`| 自测 of month_grid's source, first (the compiler loaded from the disk), its cases alone | ${range(checks[0])}, ${range(checks[2])} (3 fresh profiles) | |`);
  console.log(`| 自测 again in the same page, its cases alone | ${range(checks[1])}, ${range(checks[3])} | |`);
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
