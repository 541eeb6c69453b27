// 自测 in the page, as a student uses it: the program chosen in the list,
// a source pasted over the course's, the 自测 button pressed, the report
// in the terminal and its JSON in #selfcheck-result; and the test address
// with &check=1. The verdicts are those of the native ./selfcheck --json,
// run here on the same files: typical wrong versions, one for each cause
// the page can tell, and the course's own sources. All of them are checked
// in one page, so the compiler is loaded once.
//
// COURSE_SITE is the built site, COURSE_SOURCE_DIR the project,
// COURSE_CHROMIUM the browser, COURSE_SELFCHECK the native ./selfcheck.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const url = require('node:url');
const { execFileSync, spawn } = require('node:child_process');
const { chromium } = require('playwright-core');

const site = process.env.COURSE_SITE;
const sourceDir = process.env.COURSE_SOURCE_DIR;
const wrong = path.join(sourceDir, 'tests/selfcheck/wrong');
const checkTime = 120000; // the compiler's first load included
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

// ./selfcheck PROGRAM FILE --json, in a folder of its own.
function nativeJson(program, file) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'selfcheck-test-'));
  return new Promise((resolve, reject) => {
    const child = spawn(process.env.COURSE_SELFCHECK, [program, file, '--json'], { cwd: work });
    const out = [];
    child.stdout.on('data', (chunk) => out.push(chunk));
    child.on('error', reject);
    child.on('close', (status) => {
      fs.rmSync(work, { recursive: true, force: true });
      if (status !== 0 && status !== 1) {
        reject(new Error(`selfcheck ${program} ${file}: exit status ${status}`));
        return;
      }
      resolve(JSON.parse(Buffer.concat(out).toString('utf8')));
    });
  });
}

// What must be the same in the page as natively: the verdict and causes,
// and of each case its verdict, cause, exit status, expected output and
// explanation, and its output where it ended by itself (a run stopped at
// a limit, or crashed, keeps what it had written by then). The outputs are
// compared as bytes: as text the page decodes GBK with the browser's
// table, which has a few codes that glibc's lacks.
function comparable(report) {
  return {
    program: report.program,
    verdict: report.verdict,
    causes: report.causes,
    hints: report.hints,
    warnings: report.warnings,
    cases: report.cases.map((run) => {
      const stopped = run.status === null;
      return {
        name: run.name,
        tier: run.tier,
        passed: run.passed,
        cause: run.cause,
        expected_hex: run.expected_hex,
        notes: run.notes,
        actual_hex: stopped || run.cause === 'crash' ? null : run.actual_hex,
        status: run.status,
        message: run.message,
      };
    }),
  };
}

// The reports compared case by case, so that a difference names its case.
function sameReport(page, native, where) {
  const [got, wanted] = [comparable(page), comparable(native)];
  assert.strictEqual(got.cases.length, wanted.cases.length, where);
  got.cases.forEach((run, i) => assert.deepStrictEqual(run, wanted.cases[i], `${where}: ${run.name}`));
  assert.deepStrictEqual(got, wanted, where);
}

// Every wrong version but those the page cannot tell (README.md of web/
// lists them), and the course's own sources, which pass.
const versions = [
  ['trailing-space', 'flip_list'],
  ['prompt-newline', 'sign_check'],
  ['final-newline', 'sign_check'],
  ['punctuation-width', 'letter_grade'],
  ['line-ending', 'mean_of_list'],
  ['output', 'letter_grade'],
  ['exit-status', 'content_echo'],
  ['missing-file-status', 'content_echo'],
  ['files', 'alphabet_fill'],
  ['files', 'line_store'],
  ['crash', 'mean_of_list'], // SIGFPE
  ['crash', 'letter_grade'], // abort()
  ['crash', 'mirror_word'], // a stack overflow
  ['timeout-waiting-input', 'rabbit_series'],
  ['runaway-reask', 'letter_grade'],
  ['timeout-running', 'digit_cubes'],
  ['output-limit', 'star_rhombus'],
  ['timeout-running', 'triangle_total'],
  ['timeout-waiting-input', 'score_bands'],
  ['encoding-utf8', 'month_grid'],
  ['correct-bits-stdc', 'sign_check'],
]
  .map(([folder, program]) => ({ program, file: path.join(wrong, folder, `${program}.cpp`) }))
  .concat(
    ['datafiles/roster_patch', 'pointers/arith_menu', 'loops/month_grid'].map((name) => ({
      program: path.basename(name),
      file: path.join(sourceDir, `${name}.cpp`),
    })),
  );

async function openPage(context, query) {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(String(error)));
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(url.pathToFileURL(path.join(site, 'index.html')).href + query);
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

const checks = (page, count) =>
  waitFor(page, (n) => Number(document.body.dataset.selfchecks || 0) >= n, count, checkTime);

test('自测 in the page gives the verdicts and causes of ./selfcheck --json; stop ends a check', async () => {
  // The native checks run meanwhile, three at a time (each builds its
  // source with g++), so that they leave the page its share of the machine.
  const natives = [];
  versions.forEach((version, i) => {
    const earlier = i >= 3 ? natives[i - 3].catch(() => {}) : Promise.resolve();
    natives.push(earlier.then(() => nativeJson(version.program, version.file)));
  });
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await openPage(context, '#month_grid');
  for (let i = 0; i < versions.length; i++) {
    const { program, file } = versions[i];
    const where = path.relative(sourceDir, file);
    await page.click(`#topics a[data-program="${program}"]`);
    await waitFor(page, (name) => document.getElementById('program-name').textContent === name, program);
    await waitFor(page, () => document.getElementById('source').textContent !== '');
    const source = fs.readFileSync(file, 'utf8');
    await page.fill('#source', source);
    await page.click('#self-check');
    await checks(page, i + 1);
    const report = JSON.parse(await page.textContent('#selfcheck-result'));
    sameReport(report, await natives[i], where);
    assert.strictEqual(report.confinement, 'browser', where);
    // The terminal shows the report: every case's line, each failed
    // cause with its explanation, basic and robust cases apart.
    const text = await transcript(page);
    assert.ok(text.startsWith(`自测 ${program}：`), text);
    for (const run of report.cases) {
      assert.ok(text.includes(`${run.passed ? '✓' : '✗'} ${run.description}`), `${where}: ${run.name} in ${text}`);
    }
    for (const cause of report.causes) {
      assert.ok(text.includes(`】`) && text.includes(`（${cause}）`), `${where}: ${cause}`);
    }
    assert.ok(text.includes('\n基本用例（决定结论）：\n'), text);
    assert.match(text, report.verdict === 'pass' ? /结论：全部基本用例都通过了。/ : /结论：没有通过/);
  }

  // A source that never ends (month_grid's cases, shown last): each case
  // runs to its time limit, until the stop button ends the check. The end
  // of input pressed meanwhile does nothing: the check types the input.
  await page.fill('#source', 'int main()\n{\n    for (;;) {\n    }\n}\n');
  await page.click('#self-check');
  await waitFor(page, () => /超时：一直在运行（timeout-running）/.test(document.getElementById('transcript').textContent),
    null, checkTime);
  await page.click('#end-input');
  await page.click('#stop');
  assert.ok((await transcript(page)).endsWith('（自测被停止）\n'), await transcript(page));
  assert.strictEqual(await page.getAttribute('body', 'data-state'), 'ended');
  assert.strictEqual(await page.textContent('#selfcheck-result'), '');
  assert.deepStrictEqual(page.problems, []);
  await context.close();
});

test('the test address checks a source and leaves the report in #selfcheck-result', async () => {
  const file = path.join(wrong, 'trailing-space/flip_list.cpp');
  const native = nativeJson('flip_list', file);
  const context = await browser.newContext();
  const source = fs.readFileSync(file, 'utf8');
  const page = await openPage(context, `?program=flip_list&check=1&source=${encodeURIComponent(source)}`);
  await checks(page, 1);
  const report = JSON.parse(await page.textContent('#selfcheck-result'));
  sameReport(report, await native, 'flip_list');
  // The terminal: the first difference, the whitespace made visible, the
  // cause with its fix.
  const text = await transcript(page);
  assert.match(text, /【行末空格（trailing-space）】/);
  assert.match(text, /第一处不同：第\d+行第\d+个字符/);
  assert.match(text, /·\\n/);
  assert.match(text, /改法：/);

  assert.deepStrictEqual(page.problems, []);
  await context.close();
});
