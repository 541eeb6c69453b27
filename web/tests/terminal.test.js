// The page's terminal as a student meets it: everything is typed with the
// keyboard (Playwright's key events) into the page opened from the disk,
// never given by the test address. Blank lines, the first key after
// choosing a program, a long line, pasted lines, Tab, Ctrl+C and the stop
// button, the shared folder against a reset and a second tab, and the
// columns of the text.
//
// COURSE_SITE is the built site, COURSE_CHROMIUM the browser.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const url = require('node:url');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');
const { decodePng } = require('./png.js');

const site = process.env.COURSE_SITE;
let browser;

before(async () => {
  browser = await chromium.launch({
    executablePath:
      process.env.COURSE_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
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
});

function pageUrl(hash) {
  return url.pathToFileURL(path.join(site, 'index.html')).href + hash;
}

async function newContext(viewport) {
  return browser.newContext({ viewport: viewport || { width: 1280, height: 900 } });
}

async function openPage(context, hash) {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(String(error)));
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(pageUrl(hash));
  return page;
}

async function state(page, wanted) {
  try {
    await page.waitForFunction((s) => document.body.dataset.state === s, wanted, { timeout: 15000 });
  } catch (error) {
    throw new Error(`${error.message} (for ${wanted}); the terminal shows: ${await transcript(page)}`);
  }
}

async function runs(page, count) {
  try {
    await page.waitForFunction((n) => Number(document.body.dataset.runs || 0) >= n, count, { timeout: 15000 });
  } catch (error) {
    throw new Error(`${error.message}; the terminal shows: ${await transcript(page)}`);
  }
}

function transcript(page) {
  return page.$eval('#transcript', (element) => element.textContent);
}

// Types each line and Enter, each once the program waits for it, into
// the terminal clicked first (how soon it takes the keys by itself is a
// test of its own).
async function typeLines(page, lines) {
  for (const line of lines) {
    await state(page, 'waiting');
    await page.click('#terminal');
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
}

const closing = (status) => `（程序结束，退出状态：${status}）`;

test('blank lines are skipped where a program reads a value, as natively', async () => {
  // The programs skip blanks and line ends before a value (scanf's way):
  // a blank line shows as one more line and the program waits on.
  const cases = [
    ['sign_check', ['', '-7'], '请输入一个整数：\n-7\n-7是负数\n'],
    ['letter_grade', ['   ', '85'], '请输入成绩（0-100）：   \n85\n等级：B\n'],
    ['month_grid', ['', '2024 2'], '请输入年份和月份（用空格分隔）：\n2024 2\n  日  一  二  三  四  五  六\n                   1   2   3\n   4   5   6   7   8   9  10\n  11  12  13  14  15  16  17\n  18  19  20  21  22  23  24\n  25  26  27  28  29\n'],
    ['mirror_word', ['', '  ', 'hello world'], '请输入一个字符串：\n  \nhello world\n反转后的字符串：olleh\n'],
    [
      'member_checkout',
      ['', '金卡', '', '1200', 'n'],
      '请输入会员等级（普通/银卡/金卡）：\n金卡\n请输入消费金额（元）：\n1200\n是否购买特价商品（y/n）：n\n实际支付金额：900.00元\n',
    ],
  ];
  const context = await newContext();
  const page = await openPage(context, '#triangle_total');
  await state(page, 'waiting');
  let count = 0;
  for (const [program, lines, screen] of cases) {
    await page.click(`a[data-program="${program}"]`);
    await typeLines(page, lines);
    await runs(page, ++count);
    assert.strictEqual(await transcript(page), screen + closing(0), program);
  }
  assert.deepStrictEqual(page.problems, []);
  await context.close();
});

test('the first key typed right after choosing a program is the program\'s', async () => {
  const context = await newContext();
  const page = await openPage(context, '#sign_check');
  await state(page, 'waiting');
  let count = 0;
  for (const [program, typed, screen] of [
    ['letter_grade', '85', '请输入成绩（0-100）：85\n等级：B\n'],
    ['sign_check', '-7', '请输入一个整数：-7\n-7是负数\n'],
    ['letter_grade', '85', '请输入成绩（0-100）：85\n等级：B\n'],
  ]) {
    await page.click(`a[data-program="${program}"]`);
    await page.keyboard.type(typed);
    await page.keyboard.press('Enter');
    await runs(page, ++count);
    assert.strictEqual(await transcript(page), screen + closing(0), program);
  }
  await context.close();
});

test('a line of more than 1024 bytes arrives whole', async () => {
  const context = await newContext();
  const page = await openPage(context, '#mirror_word');
  await state(page, 'waiting');
  // 1100 letters: more than the program's 99, so it says the word is too
  // long; a line cut at 1024 bytes would leave it waiting for the rest.
  const word = 'a'.repeat(1100);
  await page.click('#terminal');
  await page.keyboard.insertText(word);
  await page.keyboard.press('Enter');
  await runs(page, 1);
  assert.strictEqual(await transcript(page), `请输入一个字符串：${word}\n输入的字符串过长！\n` + closing(0));

  // The same in the middle of a multi-byte line: 700 Chinese characters are
  // 1400 bytes of GBK, one word; its reversal is 1400 bytes as well.
  await page.click('#run-again');
  await state(page, 'waiting');
  await page.click('#terminal');
  await page.keyboard.insertText('你'.repeat(700) + ' b');
  await page.keyboard.press('Enter');
  await runs(page, 2);
  assert.match(await transcript(page), /\n输入的字符串过长！\n（程序结束，退出状态：0）$/);
  await context.close();
});

test('pasted lines arrive one by one, as typed, and Tab is typed', async () => {
  const context = await newContext();
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = await openPage(context, '#member_checkout');
  await state(page, 'waiting');
  await page.evaluate(() => navigator.clipboard.writeText('金卡\n1200\r\nn\n'));
  await page.click('#terminal');
  await page.keyboard.press('Control+V');
  await runs(page, 1);
  assert.strictEqual(
    await transcript(page),
    '请输入会员等级（普通/银卡/金卡）：金卡\n请输入消费金额（元）：1200\n是否购买特价商品（y/n）：n\n实际支付金额：900.00元\n' +
      closing(0),
  );

  // A tab separates words: two words, and the tab shows as typed.
  await page.click('a[data-program="token_tally"]');
  await state(page, 'waiting');
  await page.click('#terminal');
  await page.keyboard.type('a');
  await page.keyboard.press('Tab');
  await page.keyboard.type('b');
  await page.keyboard.press('Enter');
  await runs(page, 2);
  assert.strictEqual(await transcript(page), '请输入一段文本（以回车结束）：a\tb\n文本中的单词数量：2\n' + closing(0));
  await context.close();
});

test('Ctrl+C and the stop button end the program with status 130', async () => {
  const context = await newContext();
  const page = await openPage(context, '#letter_grade');
  await state(page, 'waiting');
  await page.click('#terminal');
  await page.keyboard.type('8');
  await page.keyboard.press('Control+C');
  await runs(page, 1);
  assert.strictEqual(await transcript(page), '请输入成绩（0-100）：^C\n（程序被 Ctrl+C 停止，退出状态：130）');

  await page.click('#run-again');
  await state(page, 'waiting');
  await page.click('#stop');
  await runs(page, 2);
  assert.strictEqual(await transcript(page), '请输入成绩（0-100）：^C\n（程序被 Ctrl+C 停止，退出状态：130）');
  // The page goes on: the next run works.
  await page.click('#run-again');
  await typeLines(page, ['85']);
  await runs(page, 3);
  assert.strictEqual(await transcript(page), '请输入成绩（0-100）：85\n等级：B\n' + closing(0));

  // A program that never ends: a rhombus of 2147483647 rows writes
  // without end. Ctrl+C stops it; the terminal kept only its last part.
  await page.click('a[data-program="star_rhombus"]');
  await typeLines(page, ['2147483647']);
  await page.waitForFunction(() => document.getElementById('transcript').textContent.length > 10000);
  await page.keyboard.press('Control+C');
  await runs(page, 4);
  const text = await transcript(page);
  assert.ok(text.endsWith('^C\n（程序被 Ctrl+C 停止，退出状态：130）'), text.slice(-100));
  assert.ok(text.length <= 200100, `the terminal holds ${text.length} characters`);
  assert.deepStrictEqual(page.problems, []);
  await context.close();
});

async function fileNames(page) {
  return page.$$eval('#files tr[data-file]', (rows) => rows.map((row) => row.dataset.file));
}

test('a run that ends later brings back no emptied file, and tabs keep each other\'s files', async () => {
  const context = await newContext();
  const page = await openPage(context, '#roster_store');
  await runs(page, 1);
  assert.deepStrictEqual(await fileNames(page), ['students.dat']);
  // One tab waits in sign_check while another runs alphabet_fill: when the
  // first one's program ends, test1.txt is still there.
  await page.click('a[data-program="sign_check"]');
  const other = await openPage(context, '#alphabet_fill');
  await runs(other, 1);
  assert.deepStrictEqual(await fileNames(other), ['students.dat', 'test1.txt']);
  await page.bringToFront(); // the user goes back to the first tab
  await typeLines(page, ['5']);
  await runs(page, 2);
  // The other tab opened again, on content_echo, which only reads.
  await other.bringToFront();
  await other.goto(pageUrl('#content_echo'));
  await other.reload();
  await runs(other, 1);
  assert.deepStrictEqual(await fileNames(other), ['students.dat', 'test1.txt']);

  // sign_check waits again; the other tab empties the folder; then
  // sign_check ends: the folder stays empty.
  await page.bringToFront();
  await page.click('#run-again');
  await state(page, 'waiting');
  await other.bringToFront();
  await other.click('#reset-files');
  assert.deepStrictEqual(await fileNames(other), []);
  await page.bringToFront();
  await typeLines(page, ['5']);
  await runs(page, 3);
  await other.bringToFront();
  await other.reload();
  await runs(other, 1);
  assert.deepStrictEqual(await fileNames(other), []);
  assert.strictEqual(await transcript(other), '无法打开文件！\n' + closing(1));
  await context.close();
});

test('a Chinese character takes two columns, and the input line the rest of the line', async () => {
  const context = await newContext();
  const page = await openPage(context, '#month_grid');
  await typeLines(page, ['2024 2']);
  await runs(page, 1);
  // Every character of every line starts at its column: ASCII takes one,
  // a GBK character two, as in a console.
  const misplaced = await page.evaluate(() => {
    const walker = document.createTreeWalker(document.getElementById('transcript'), NodeFilter.SHOW_TEXT);
    const places = [];
    let column = 0;
    let line = 0;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (let i = 0; i < node.data.length; i++) {
        const character = node.data[i];
        if (character === '\n') {
          line++;
          column = 0;
          continue;
        }
        const range = document.createRange();
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        places.push({ line, column, character, x: range.getBoundingClientRect().left });
        column += character.charCodeAt(0) < 0x80 ? 1 : 2;
      }
    }
    const digits = places.filter((p) => /\d/.test(p.character));
    const width = (digits[1].x - digits[0].x) / (digits[1].column - digits[0].column);
    const left = places[0].x;
    return places
      .filter((p) => p.line >= 1 && p.line <= 6 && Math.abs(p.x - (left + p.column * width)) > 1)
      .map((p) => `line ${p.line} column ${p.column} ${p.character}: ${(p.x - left) / width}`);
  });
  assert.deepStrictEqual(misplaced, []);

  await page.click('#run-again');
  await state(page, 'waiting');
  const [terminal, typing] = await Promise.all([
    page.locator('#terminal').evaluate((e) => {
      const box = e.getBoundingClientRect();
      return box.right - parseFloat(getComputedStyle(e).paddingRight);
    }),
    page.locator('#typing').boundingBox(),
  ]);
  assert.ok(Math.abs(typing.x + typing.width - terminal) < 2, `the input line ends at ${typing.x + typing.width}, the terminal at ${terminal}`);
  await context.close();
});

test('text being composed in an input method is readable', async () => {
  const context = await newContext();
  const page = await openPage(context, '#sign_check');
  await state(page, 'waiting');
  await page.click('#terminal');
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.imeSetComposition', { text: 'nihao', selectionStart: 5, selectionEnd: 5 });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const box = await page.locator('#typing').boundingBox();
  // The first four letters' cells: their commonest colour is the
  // highlight, and the letters must stand out from it in brightness.
  const column = await page.$eval('#typing', (input) => {
    const probe = document.createElement('span');
    probe.style.font = getComputedStyle(input).font;
    probe.textContent = '0000000000';
    document.body.appendChild(probe);
    return probe.getBoundingClientRect().width / 10;
  });
  const clip = { x: box.x, y: box.y + 1, width: 4 * column, height: box.height - 4 };
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const shot = decodePng(await page.screenshot({ clip }));
  assert.ok(shot.contrasting(100) > 0.05, `the composed text hardly shows: ${shot.contrasting(100)}`);
  await cdp.send('Input.insertText', { text: '你好' });
  assert.strictEqual(await page.inputValue('#typing'), '你好');
  await context.close();
});
