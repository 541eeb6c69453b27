// Editing a source and running it in the page, as a student does it: the
// edit typed with the keyboard into the source, "编译并运行", the program
// typed to in the terminal; the edit kept across a reload and undone by
// "恢复课程的代码"; a compiler error with the self-check's note; a
// compiled program in an endless loop stopped; the test address with a
// source. And the page without its compiler: under 2 MB, and nothing of
// the compiler loaded before a student edits. Every compile here takes
// seconds, so there are few of them.
//
// COURSE_SITE is the built site, COURSE_SOURCE_DIR the project,
// COURSE_CHROMIUM the browser.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const url = require('node:url');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const site = process.env.COURSE_SITE;
const sourceDir = process.env.COURSE_SOURCE_DIR;
const compileTime = 90000; // the compiler's first load and compile included
let browser;

before(async () => {
  browser = await chromium.launch({
    executablePath:
      process.env.COURSE_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'],
  });
});

after(async () => {
  await browser.close();
});

function pageUrl(query) {
  return url.pathToFileURL(path.join(site, 'index.html')).href + query;
}

async function openPage(context, query) {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(String(error)));
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(pageUrl(query));
  return page;
}

function transcript(page) {
  return page.$eval('#transcript', (element) => element.textContent);
}

async function waitFor(page, condition, argument, timeout) {
  try {
    await page.waitForFunction(condition, argument, { timeout: timeout || 15000 });
  } catch (error) {
    throw new Error(`${error.message}; the terminal shows: ${await transcript(page)}`);
  }
}

const state = (page, wanted, timeout) => waitFor(page, (s) => document.body.dataset.state === s, wanted, timeout);
const runs = (page, count, timeout) => waitFor(page, (n) => Number(document.body.dataset.runs || 0) >= n, count, timeout);

// Puts the caret of the source just after the first occurrence of text,
// as a click there would.
async function caretAfter(page, text) {
  const found = await page.$eval(
    '#source',
    (source, wanted) => {
      const walker = document.createTreeWalker(source, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const at = node.data.indexOf(wanted);
        if (at >= 0) {
          source.focus();
          const range = document.createRange();
          range.setStart(node, at + wanted.length);
          range.collapse(true);
          const selection = window.getSelection();
          selection.removeAllRanges();
          selection.addRange(range);
          return true;
        }
      }
      return false;
    },
    text,
  );
  assert.ok(found, `no ${text} in the source`);
}

const monthGrid = fs.readFileSync(path.join(sourceDir, 'loops', 'month_grid.cpp'), 'utf8');
// February 2024, as the course's guide shows it (loops/README.md).
const february =
  '  日  一  二  三  四  五  六\n                   1   2   3\n   4   5   6   7   8   9  10\n' +
  '  11  12  13  14  15  16  17\n  18  19  20  21  22  23  24\n  25  26  27  28  29\n';

test('an edited prompt is compiled and run, kept across a reload, and reset', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await openPage(context, '#month_grid');
  await state(page, 'waiting');
  await waitFor(page, () => document.getElementById('source').textContent !== '');
  assert.strictEqual(await page.textContent('#source'), monthGrid);

  // The student types 公历 into the prompt and runs the edited program.
  await caretAfter(page, '请输入');
  await page.keyboard.type('公历');
  await page.click('#run-source');
  await state(page, 'waiting', compileTime);
  await page.keyboard.type('2024 2');
  await page.keyboard.press('Enter');
  // The course's run, waiting, was ended by the compile: this is the
  // first run shown to its end.
  await runs(page, 1);
  assert.strictEqual(
    await transcript(page),
    '请输入公历年份和月份（用空格分隔）：2024 2\n' + february + '（程序结束，退出状态：0）',
  );
  // Run again runs the edited program, not the course's.
  await page.click('#run-again');
  await state(page, 'waiting');
  assert.strictEqual(await transcript(page), '请输入公历年份和月份（用空格分隔）：');

  // After a reload the edit is there; the terminal runs the course's
  // program until the student compiles the edit again.
  await page.reload();
  await state(page, 'waiting');
  await waitFor(page, () => document.getElementById('source').textContent !== '');
  assert.strictEqual(await page.textContent('#source'), monthGrid.replace('请输入', '请输入公历'));
  assert.strictEqual(await transcript(page), '请输入年份和月份（用空格分隔）：');
  assert.match(await page.textContent('#compile-status'), /改过/);

  // Reset: the course's source, in the page and after another reload.
  await page.click('#reset-source');
  assert.strictEqual(await page.textContent('#source'), monthGrid);
  assert.ok(await page.isDisabled('#reset-source'));
  await page.reload();
  await waitFor(page, () => document.getElementById('source').textContent !== '');
  assert.strictEqual(await page.textContent('#source'), monthGrid);
  assert.deepStrictEqual(page.problems, []);
  await context.close();
});

test('a compiler error shows the message and the self-check\'s note; a page-only limit is said', async () => {
  const context = await browser.newContext();
  // void main, and an exception, which the page's compiler refuses.
  const source = '#include <cstdio>\n\nvoid main()\n{\n    try {\n        printf("好");\n    } catch (...) {\n    }\n}\n';
  const page = await openPage(context, `?program=sign_check&source=${encodeURIComponent(source)}`);
  await runs(page, 1, compileTime);
  const text = await transcript(page);
  assert.ok(text.startsWith('编译失败，编译器的信息如下：\nsign_check.cpp:3:1: error: '), text);
  assert.match(text, /'main' must return 'int'/);
  assert.match(text, /cannot use 'try' with exceptions disabled/);
  assert.ok(text.includes('\n注意（第 3 行）：main 要写成 int main()，并以 return 0; 结束。'), text);
  assert.ok(text.includes('\n这一页上的编译器不支持异常（try、catch、throw）'), text);
  assert.ok(text.endsWith('\n（编译失败，程序没有运行）'), text);
  // The notes stay beside the source.
  assert.match(await page.textContent('#source-notes'), /^注意（第 3 行）：main 要写成 int main()/m);
  // The source shown is the one compiled.
  assert.strictEqual(await page.textContent('#source'), source);
  assert.deepStrictEqual(page.problems, []);
  await context.close();
});

test('the test address runs a source with the typed lines; the stop button ends its endless loop', async () => {
  const context = await browser.newContext();
  // After its answer the program writes a dot at a time without end, each
  // dot a write of its own (standard error is unbuffered): the page must
  // still answer the stop button.
  const source =
    '#include <cstdio>\n\nint main()\n{\n    int n = 0;\n    printf("请输入：");\n' +
    '    if (scanf("%d", &n) != 1) {\n        return 1;\n    }\n    printf("两倍是%d\\n", 2 * n);\n' +
    '    for (;;) {\n        fputc(\'.\', stderr);\n    }\n}\n';
  const page = await openPage(context, `?program=sign_check&source=${encodeURIComponent(source)}&input=21%0A`);
  await waitFor(page, () => document.getElementById('transcript').textContent.includes('..........'), null, compileTime);
  assert.ok((await transcript(page)).startsWith('请输入：21\n两倍是42\n.'), await transcript(page));
  assert.strictEqual(await page.getAttribute('body', 'data-state'), 'running');
  await page.click('#stop');
  await runs(page, 1);
  assert.match(await transcript(page), /\.\^C\n（程序被 Ctrl\+C 停止，退出状态：130）$/);
  assert.deepStrictEqual(page.problems, []);
  await context.close();
});

// The files of the site a page without its compiler may load.
function pageFiles() {
  const files = [path.join(site, 'index.html')];
  for (const name of fs.readdirSync(path.join(site, 'programs')).sort()) {
    files.push(path.join(site, 'programs', name));
  }
  return files;
}

test('the page without its compiler is under 2 MB and loads none of it before an edit', async () => {
  const whole = Buffer.concat(pageFiles().map((file) => fs.readFileSync(file)));
  const gzipped = zlib.gzipSync(whole, { level: 9 }).length;
  assert.ok(gzipped < 2e6, `the page and its 34 programs are ${gzipped} bytes gzipped`);
  // The site holds nothing else but course.js (a copy of what index.html
  // holds, for readers) and the compiler.
  assert.deepStrictEqual(
    fs.readdirSync(site).sort(),
    ['compiler', 'course.js', 'index.html', 'programs'],
  );

  const context = await browser.newContext();
  const loaded = [];
  context.on('request', (request) => loaded.push(request.url()));
  const page = await openPage(context, '#month_grid');
  await state(page, 'waiting');
  await page.keyboard.type('2024 2');
  await page.keyboard.press('Enter');
  await runs(page, 1);
  assert.deepStrictEqual(loaded.filter((address) => address.includes('/compiler/')), []);
  // The first key typed into the source starts loading it.
  await caretAfter(page, '请输入');
  await page.keyboard.type('a');
  await waitFor(page, () => /编译器/.test(document.getElementById('compile-status').textContent));
  assert.ok(loaded.some((address) => address.endsWith('/compiler/parts.js')), 'the edit loaded no compiler');
  await context.close();
});
