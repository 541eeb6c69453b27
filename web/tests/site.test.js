// The site in headless Chromium, opened from the disk: every sample session
// of the topic guides typed into the page and compared with the guide, the
// terminal's typing (Backspace, an input method's composition, Ctrl+D, Run
// again), the folder shared by the roster programs, one screenshot per
// topic that must not be blank, the layout at phone and laptop size, and
// what the page says of itself (welcome, titles, introductions, marked
// commands, the files). Nothing may be loaded from the network. The
// terminal typed key by key is in terminal.test.js.
//
// COURSE_SITE is the built site, COURSE_SOURCE_DIR the project (for the
// guides), COURSE_CHROMIUM the browser (else chromium on PATH).
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const url = require('node:url');
const vm = require('node:vm');
const { execFileSync } = require('node:child_process');
const http = require('node:http');
const { chromium } = require('playwright-core');
const { decodePng } = require('./png.js');

const site = process.env.COURSE_SITE;
const sourceDir = process.env.COURSE_SOURCE_DIR;
// The build's list of the programs' facts: a line per program, its name and topic first.
const programs = fs.readFileSync(process.env.COURSE_PROGRAMS_LIST, 'utf8').split('\n').filter(Boolean)
  .map((line) => line.split(' '));
const topics = [...new Set(programs.map(([, topic]) => topic))];
const enterMark = '\u23ce';

function chromiumPath() {
  if (process.env.COURSE_CHROMIUM) {
    return process.env.COURSE_CHROMIUM;
  }
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

function pageUrl(query) {
  return url.pathToFileURL(path.join(site, 'index.html')).href + query;
}

// The sample sessions of a guide: "```session NAME [after:OTHER] TYPED⏎..."
// and the lines of the block, as the terminal shows them.
function sessionsOf(topic) {
  const lines = fs.readFileSync(path.join(sourceDir, topic, 'README.md'), 'utf8').split('\n');
  const sessions = [];
  for (let i = 0; i < lines.length; i++) {
    if (!lines[i].startsWith('```session ')) {
      continue;
    }
    const words = lines[i].slice('```session '.length);
    const match = words.match(/^(\S+)(?: after:(\S+))?(?: (.*))?$/);
    const session = {
      where: `${topic}/README.md:${i + 1}`,
      program: match[1],
      after: match[2] || null,
      typed: match[3] ? match[3].split(enterMark).slice(0, -1) : [],
      screen: '',
    };
    for (i++; i < lines.length && lines[i] !== '```'; i++) {
      session.screen += lines[i] + '\n';
    }
    sessions.push(session);
  }
  return sessions;
}

// Numbers that change from run to run (random scores, addresses) compared
// by shape: every run of digits and hex digits counts as one '#'.
function shape(text) {
  return text.replace(/[0-9a-fA-Fx]+/g, (run) => (/[0-9]/.test(run) ? '#' : run));
}

function closing(status) {
  return `（程序结束，退出状态：${status}）`;
}

let browser;
const offline = [];
let localServer = null; // the address of the test's own static server

// A static server of the site on the loopback address, as any would serve it.
function serveSite() {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript' };
  const server = http.createServer((request, response) => {
    const file = path.join(site, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

before(async () => {
  assert.ok(site && fs.existsSync(path.join(site, 'index.html')), `no site in ${site}`);
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
});

after(async () => {
  await browser.close();
  assert.deepStrictEqual(offline, [], 'the page loaded something from the network');
});

// A fresh profile (so an empty folder in its storage) for each use.
async function newPage() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const problems = [];
  context.on('request', (request) => {
    const local = localServer !== null && request.url().startsWith(localServer);
    if (!local && !/^(file|data|blob):/.test(request.url())) {
      offline.push(request.url());
    }
  });
  page.on('pageerror', (error) => problems.push(String(error)));
  page.problems = problems;
  return page;
}

async function finishedRuns(page, count) {
  await page.waitForFunction((n) => Number(document.body.dataset.runs || 0) >= n, count);
}

async function transcriptOf(page) {
  return page.$eval('#transcript', (element) => element.textContent);
}

test('every guide session, typed into the page, shows what the guide shows', async () => {
  const sessions = topics.flatMap(sessionsOf);
  assert.ok(sessions.length >= programs.length, `only ${sessions.length} sessions`);
  const failures = [];
  const queue = sessions.slice();
  async function worker() {
    const page = await newPage();
    for (let session = queue.shift(); session; session = queue.shift()) {
      const input = session.typed.map((line) => line + '\n').join('');
      let query = `?program=${session.program}&input=${encodeURIComponent(input)}`;
      if (session.after) {
        query += `&before=${session.after}`;
      }
      await page.goto(pageUrl(query));
      await finishedRuns(page, 1);
      const actual = await transcriptOf(page);
      const expected = session.screen + closing(0);
      if (session.program === 'class_scan') {
        // Each line of the run is one the guide shows, numbers aside.
        const shown = new Set(shape(expected).split('\n'));
        const strange = shape(actual).split('\n').filter((line) => !shown.has(line));
        if (strange.length > 0) {
          failures.push(`${session.where}: lines the guide does not show: ${strange.join(' | ')}`);
        }
      } else if (session.program === 'address_demo') {
        if (shape(actual) !== shape(expected)) {
          failures.push(`${session.where}:\n${actual}\n--- guide ---\n${expected}`);
        }
      } else if (actual !== expected) {
        failures.push(`${session.where}:\n${actual}\n--- guide ---\n${expected}`);
      }
    }
    assert.deepStrictEqual(page.problems, []);
    await page.context().close();
  }
  await Promise.all([worker(), worker(), worker(), worker(), worker(), worker()]);
  assert.deepStrictEqual(failures, []);
});

test('roster_store, roster_patch and roster_plain share their files, kept across a reload', async () => {
  const page = await newPage();
  const guide = sessionsOf('datafiles');
  const screenOf = (name) => guide.find((s) => s.program === name).screen;
  await page.goto(pageUrl('#roster_store'));
  await finishedRuns(page, 1);
  assert.strictEqual(await transcriptOf(page), screenOf('roster_store') + closing(0));

  await page.click('a[data-program="roster_patch"]');
  await finishedRuns(page, 2);
  assert.strictEqual(await transcriptOf(page), screenOf('roster_patch') + closing(0));

  await page.goto(pageUrl('#roster_plain'));
  await page.reload();
  await finishedRuns(page, 1);
  assert.strictEqual(await transcriptOf(page), screenOf('roster_plain') + closing(0));
  // students.dat: 84 bytes, the second record's score (offset 52) now
  // 95.0, 00 00 be 42; students.txt: three CR LF lines, 45 bytes.
  const files = await page.$$eval('#files tr[data-file]', (rows) =>
    rows.map((row) => Array.from(row.cells, (cell) => cell.textContent)),
  );
  assert.deepStrictEqual(
    files.map((row) => [row[0], row[1]]),
    [
      ['students.dat', '84'],
      ['students.txt', '45'],
    ],
  );
  assert.match(files[0][3], /^00000030: 0000 0000 0000 be42 6700 0000 /m);
  assert.match(files[1][2], /^101 张三 90\.5\\r\n102 李四 85\.0\\r\n103 王五 92\.5\\r\n$/);

  // The reset asks first: declined, the files stay; accepted, the folder
  // is empty, and roster_patch finds no file.
  page.once('dialog', (dialog) => dialog.dismiss());
  await page.click('#reset-files');
  assert.strictEqual(await page.locator('#files tr[data-file]').count(), 2);
  page.once('dialog', (dialog) => dialog.accept());
  await page.click('#reset-files');
  assert.strictEqual(await page.textContent('#files'), '（文件夹是空的）');
  await page.click('a[data-program="roster_patch"]');
  await finishedRuns(page, 2);
  assert.strictEqual(await transcriptOf(page), '无法打开文件！\n' + closing(1));
  assert.deepStrictEqual(page.problems, []);
  await page.context().close();
});

test('typing: Backspace, an input method, Ctrl+D and Run again', async () => {
  const page = await newPage();
  await page.goto(pageUrl('#member_checkout'));
  await page.waitForFunction(() => document.body.dataset.state === 'waiting');
  const typing = page.locator('#typing');
  await typing.type('金卡');
  await page.keyboard.press('Enter');
  await typing.type('12000');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Enter');
  // An input method's Enter while it composes ends the composition, not
  // the line; the composed text then arrives as one insertion.
  await typing.type('n');
  await typing.dispatchEvent('keydown', { key: 'Enter', isComposing: true });
  await page.keyboard.press('Enter');
  await finishedRuns(page, 1);
  const session = sessionsOf('branching').find((s) => s.program === 'member_checkout');
  assert.strictEqual(await transcriptOf(page), session.screen + closing(0));

  await page.click('a[data-program="divisor_probe"]');
  await page.waitForFunction(() => document.body.dataset.state === 'waiting');
  await page.focus('#typing');
  await page.keyboard.press('Control+D');
  await finishedRuns(page, 2);
  assert.strictEqual(await transcriptOf(page), '请输入正整数：输入错误！\n' + closing(0));

  await page.click('#run-again');
  await page.waitForFunction(() => document.body.dataset.state === 'waiting');
  assert.strictEqual(await transcriptOf(page), '请输入正整数：');
  await page.focus('#typing');
  await page.keyboard.insertText('９７');
  await page.keyboard.press('Enter');
  assert.match(await page.textContent('#notice'), /^$/);
  await finishedRuns(page, 3);
  // Fullwidth digits are GBK characters, not digits: the program says so.
  assert.strictEqual(await transcriptOf(page), '请输入正整数：９７\n输入错误！\n' + closing(0));

  await page.click('#run-again');
  await page.waitForFunction(() => document.body.dataset.state === 'waiting');
  await page.focus('#typing');
  await page.keyboard.insertText('한');
  await page.keyboard.press('Enter');
  assert.match(await page.textContent('#notice'), /“한”不能用 GBK 表示/);
  assert.strictEqual(await page.inputValue('#typing'), '한');
  assert.deepStrictEqual(page.problems, []);
  await page.context().close();
});

test('the page works the same from a static server', async () => {
  const server = await serveSite();
  localServer = `http://127.0.0.1:${server.address().port}/`;
  const page = await newPage();
  const session = sessionsOf('datafiles').find((s) => s.program === 'roster_patch');
  await page.goto(`${localServer}index.html?program=roster_patch&before=roster_store`);
  await finishedRuns(page, 1);
  assert.strictEqual(await transcriptOf(page), session.screen + closing(0));
  assert.deepStrictEqual(page.problems, []);
  await page.context().close();
  server.close();
  localServer = null;
});

test('one screenshot per topic, not blank', async () => {
  const page = await newPage();
  const course = vm.runInNewContext(fs.readFileSync(path.join(site, 'course.js'), 'utf8') + ';COURSE');
  assert.strictEqual(course.topics.map((topic) => topic.name).join(' '), topics.join(' '));
  for (const topic of topics) {
    const program = course.topics.find((entry) => entry.name === topic).programs[0].name;
    await page.goto(pageUrl(`?program=${program}`));
    await finishedRuns(page, 1);
    await page.waitForFunction(() => document.getElementById('source').textContent !== '');
    const shot = decodePng(await page.screenshot());
    const terminal = decodePng(await page.locator('#terminal').screenshot());
    // The page: more than a tenth of it differs from its background. The
    // terminal (dark): some of its pixels are bright, the text.
    assert.ok(shot.differing() > 0.1, `${topic} (${program}): the page looks blank`);
    assert.ok(terminal.bright() > 0.005, `${topic} (${program}): the terminal shows nothing`);
    fs.mkdirSync(path.join(site, '..', 'screenshots'), { recursive: true });
    fs.writeFileSync(path.join(site, '..', 'screenshots', `${topic}.png`), await page.screenshot());
  }
  await page.context().close();
});

test('at phone size the list folds into a menu, the rest is full width, nothing scrolls sideways', async () => {
  const screenshots = path.join(site, '..', 'screenshots');
  fs.mkdirSync(screenshots, { recursive: true });
  for (const [width, height] of [
    [390, 844],
    [1366, 768],
  ]) {
    const context = await browser.newContext({ viewport: { width, height } });
    const page = await context.newPage();
    await page.goto(pageUrl('#month_grid'));
    await page.waitForFunction(() => document.body.dataset.state === 'waiting');
    await page.waitForFunction(() => document.getElementById('source').textContent !== '');
    const box = async (selector) => page.locator(selector).boundingBox();
    const sideways = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(sideways <= 0, `${width}: the page scrolls ${sideways} px sideways`);
    const link = page.locator('a[data-program="sign_check"]');
    if (width < 500) {
      // The terminal and the source: each nearly the whole width.
      assert.ok((await box('#terminal')).width >= width - 40, `${width}: the terminal is narrow`);
      assert.ok((await box('#source')).width >= width - 40, `${width}: the source is narrow`);
      assert.ok(!(await link.isVisible()), 'the list shows before the menu is opened');
      await page.click('#menu');
      assert.ok(await link.isVisible(), 'the menu shows no list');
      await link.click();
      await page.waitForFunction(() => document.getElementById('program-name').textContent === 'sign_check');
      assert.ok(!(await link.isVisible()), 'the menu stays open after a choice');
      await page.waitForFunction(() => document.body.dataset.state === 'waiting');
      await page.waitForFunction(() => document.getElementById('source').textContent !== '');
    } else {
      assert.ok(await link.isVisible(), `${width}: no list`);
      assert.ok((await box('#terminal')).width >= 400, `${width}: the terminal is narrow`);
    }
    const shot = await page.screenshot();
    assert.ok(decodePng(shot).differing() > 0.1, `${width}: the page looks blank`);
    assert.ok(decodePng(await page.locator('#terminal').screenshot()).bright() > 0.005, `${width}: an empty terminal`);
    fs.writeFileSync(path.join(screenshots, `month_grid-${width}x${height}.png`), shot);
    await context.close();
  }
});

test('the page explains itself: welcome, titles, introductions, marked commands, the files', async () => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  page.on('dialog', (dialog) => dialog.accept());
  // A first visit: a welcome, and a program that waits for input.
  await page.goto(pageUrl(''));
  await page.waitForFunction(() => document.body.dataset.state === 'waiting');
  assert.ok(await page.locator('#welcome').isVisible(), 'no welcome');
  assert.strictEqual(await page.textContent('#program-name'), 'letter_grade');
  await page.click('#welcome-close');
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.state === 'waiting');
  assert.ok(!(await page.locator('#welcome').isVisible()), 'the welcome comes back');

  // The list names each program with its title; the guide reads as one
  // text where its lines broke between Chinese; terminal commands are
  // marked; the topic's introduction is there.
  assert.match(await page.textContent('a[data-program="member_checkout"]'), /^member_checkout算出顾客一次购物实际要付的钱$/);
  await page.click('a[data-program="member_checkout"]');
  await page.waitForFunction(() => document.getElementById('guide').textContent !== '');
  const guide = await page.textContent('#guide');
  assert.ok(guide.includes('金卡八折），不是特价商品的'), 'a stray space in the guide');
  assert.strictEqual(await page.textContent('#guide code.command'), './run member_checkout');
  const opening = fs.readFileSync(path.join(sourceDir, 'branching', 'README.md'), 'utf8').split('\n')[2].slice(0, 20);
  assert.ok((await page.textContent('#topic-intro-text')).includes(opening), 'no introduction of the topic');
  assert.ok(!(await page.locator('#folder').isVisible()), 'a folder for a program without files');

  // A character that GBK lacks: the notice goes with the character.
  await page.click('#terminal');
  await page.keyboard.insertText('😀');
  await page.keyboard.press('Enter');
  assert.match(await page.textContent('#notice'), /不能用 GBK 表示/);
  await page.keyboard.press('Backspace');
  assert.strictEqual(await page.textContent('#notice'), '');

  // address_demo: what the page shows of its addresses.
  await page.click('a[data-program="address_demo"]');
  await page.waitForFunction(() => !document.getElementById('page-note').hidden);
  assert.match(await page.textContent('#page-note'), /每次运行显示的地址都一样/);

  // Files: upload one, content_echo reads it; download it; the hex in
  // full at 1366 px; delete it.
  const endedRuns = () => page.evaluate(() => Number(document.body.dataset.runs || 0));
  let count = await endedRuns();
  await page.click('a[data-program="content_echo"]');
  await finishedRuns(page, ++count);
  await page.setInputFiles('#upload', { name: 'test1.txt', mimeType: 'text/plain', buffer: Buffer.from('ABC') });
  await page.waitForSelector('#files tr[data-file="test1.txt"]');
  await page.click('#run-again');
  await finishedRuns(page, ++count);
  assert.strictEqual(await transcriptOf(page), '文件内容：ABC\n字符总数：3\n' + closing(0));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#files tr[data-file="test1.txt"] a')]);
  assert.strictEqual(download.suggestedFilename(), 'test1.txt');
  assert.strictEqual(fs.readFileSync(await download.path(), 'latin1'), 'ABC');
  const hex = page.locator('#files tr[data-file="test1.txt"] pre.hex');
  assert.strictEqual(await hex.textContent(), '00000000: 4142 43');
  const clipped = await hex.evaluate((pre) => {
    const box = pre.getBoundingClientRect();
    const files = document.getElementById('files').getBoundingClientRect();
    return pre.scrollWidth > pre.clientWidth || box.right > files.right || box.right > window.innerWidth;
  });
  assert.ok(!clipped, 'the hex column is cut off at 1366 px');
  await page.click('#files tr[data-file="test1.txt"] button.delete');
  assert.strictEqual(await page.locator('#files tr[data-file]').count(), 0);
  await context.close();
});
