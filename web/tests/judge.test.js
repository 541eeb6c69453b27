// The self-check's judge and report as the page has them
// (compiler/selfcheck.js, the checker's own code built by emscripten),
// under node: the cases of a program come in the order ./selfcheck runs
// them, and fed what ./selfcheck saw of each run of a version (its output
// and exit status, from its JSON), the page's judge gives the same
// verdict, causes, explanations and texts as ./selfcheck --json, run here
// on the same file. The page's own runs are in selfcheck.test.js.
//
// COURSE_SITE is the built site, COURSE_SOURCE_DIR the project,
// COURSE_SELFCHECK the native ./selfcheck.
'use strict';
const { test, before } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const vm = require('node:vm');
const { spawnSync } = require('node:child_process');

const site = process.env.COURSE_SITE;
const sourceDir = process.env.COURSE_SOURCE_DIR;
const wrong = path.join(sourceDir, 'tests/selfcheck/wrong');
let Judge;
let judgeModule;

before(async () => {
  const context = vm.createContext({ TextDecoder, TextEncoder });
  for (const file of ['gbk.js', 'selftest.js']) {
    vm.runInContext(fs.readFileSync(path.join(sourceDir, 'web/page', file), 'utf8'), context, { filename: file });
  }
  Judge = vm.runInContext('CourseSelftest.Judge', context);
  const factory = require(path.resolve(site, 'compiler/selfcheck.js'));
  judgeModule = await factory({ gbk: vm.runInContext('Gbk', context) });
});

function nativeJson(program, file) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'judge-test-'));
  try {
    const run = spawnSync(process.env.COURSE_SELFCHECK, [program, file, '--json'], { cwd: work, encoding: 'utf8' });
    assert.ok(run.status === 0 || run.status === 1, `selfcheck ${program} ${file}: ${run.status} ${run.stderr}`);
    return JSON.parse(run.stdout);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

function bytesOfHex(hex) {
  return Uint8Array.from(hex === '' ? [] : hex.split(' '), (pair) => parseInt(pair, 16));
}

// The fields of a report that do not depend on how long a run took or on
// how the runs were confined.
function comparable(report) {
  return {
    program: report.program,
    verdict: report.verdict,
    causes: report.causes,
    hints: report.hints,
    warnings: report.warnings,
    cases: report.cases.map((run) => ({
      name: run.name,
      tier: run.tier,
      description: run.description,
      passed: run.passed,
      cause: run.cause,
      expected: run.expected,
      actual: run.actual,
      expected_hex: run.expected_hex,
      actual_hex: run.actual_hex,
      status: run.status,
      notes: run.notes,
      message: run.message,
    })),
  };
}

// Versions whose cases need no files and all end by themselves: every
// fact of their runs is in the JSON.
const versions = [
  ['month_grid', path.join(sourceDir, 'loops/month_grid.cpp')],
  ['flip_list', path.join(wrong, 'trailing-space/flip_list.cpp')],
  ['letter_grade', path.join(wrong, 'punctuation-width/letter_grade.cpp')],
  ['letter_grade', path.join(wrong, 'output/letter_grade.cpp')],
  ['sign_check', path.join(wrong, 'prompt-newline/sign_check.cpp')],
  ['sign_check', path.join(wrong, 'final-newline/sign_check.cpp')],
];

test("fed ./selfcheck's runs, the page's judge reports what ./selfcheck --json reports", () => {
  for (const [program, file] of versions) {
    const native = nativeJson(program, file);
    const source = fs.readFileSync(file, 'utf8');
    const judge = new Judge(judgeModule);
    const count = judge.begin(program, source);
    assert.strictEqual(count, native.cases.length, file);
    native.cases.forEach((run, i) => {
      const plan = judge.casePlan(i);
      assert.strictEqual(plan.name, run.name, `${file}: case ${i}`);
      assert.ok(run.actual_cut === 0 && !run.actual_hex.includes('...') && run.status !== null, run.name);
      judge.wall(i);
      judge.result(i, plan, {
        output: bytesOfHex(run.actual_hex),
        status: run.status,
        signal: 0,
        seconds: run.seconds,
        inputRead: 0,
        places: [],
        files: [],
        memory: 1 << 24,
      });
      const line = judge.judge(i);
      assert.ok(line.includes(run.passed ? '✓' : '✗') && line.includes(run.description), line);
    });
    const page = JSON.parse(judge.json());
    assert.deepStrictEqual(comparable(page), comparable(native), file);
    assert.strictEqual(page.confinement, 'browser');
    // The terminal's report: each failed case's cause once, with its fix,
    // and the closing counts.
    const summary = judge.summary();
    for (const cause of native.causes) {
      assert.ok(summary.includes(`（${cause}）`), `${file}: ${cause} in ${summary}`);
    }
    const basic = native.cases.filter((run) => run.tier === 'basic');
    const passed = basic.filter((run) => run.passed).length;
    assert.ok(summary.includes(`基本：通过 ${passed}/${basic.length}`), summary);
  }
});

test('an unknown program has no cases, and a failed build is a build-error report', () => {
  const judge = new Judge(judgeModule);
  assert.strictEqual(judge.begin('no_such_program', ''), -1);
  assert.ok(judge.begin('month_grid', 'int main() { return 0 }') > 0);
  judge.buildFailed("program.cpp:1:25: error: expected ';' after return statement\n");
  const report = JSON.parse(judge.json());
  assert.strictEqual(report.verdict, 'build-error');
  assert.match(report.build_output, /expected ';'/);
  assert.deepStrictEqual(report.cases, []);
  assert.match(judge.summary(), /编译失败，编译器的信息如下：\n.*expected ';'[^]*结论：没有通过（编译失败）/);
});
