// A class check's worker hands its report over as bytes: every field comes
// back as it was, and bytes that are not a whole report of the same rows
// are refused rather than read as one.
#include "class_cache.h"
#include "report_wire.h"

#include <gtest/gtest.h>

namespace {

using selfcheck::FileProblem;
using selfcheck::Report;

// Two rows that differ in name are the least that can show a run tied to the wrong row.
std::vector<cases::Case> rows()
{
    return {{.name = "first"}, {.name = "second", .tier = cases::Tier::robust}};
}

// Sets fields to values that a careless encoding would lose or mix up. The runs hold pointers into
// the table, so the caller must keep it alive and unresized for as long as it uses the report; a
// temporary would leave them dangling.
Report fullReport(const std::vector<cases::Case> &table)
{
    Report report;
    report.program = "sign_check";
    report.host.windows = true;
    report.timeLimit = 30;
    report.hints.voidMain = true;
    report.hints.getch = true;
    report.hints.kbhit = true;
    report.hints.runtimeDlls = {"libstdc++-6.dll"};
    // The message is not valid UTF-8, so it comes back intact only if text travels as plain bytes.
    report.hints.warnings = {{.code = "gets", .line = 7, .message = "\xD6\xD0"}};
    report.limits.wallMilliseconds = 2500;
    report.limits.outputBytes = 4096;
    report.built = true;
    // The explicit length of 7 counts the five bytes of "warn" and its newline, then the NUL and
    // 0xFF. Without it the string would end at the NUL with 5 bytes.
    report.buildOutput = std::string("warn\n\0\xFF", 7);
    report.confinementCode = "limits-only";
    report.confinement = "\xD6\xD0"; // 中 in GBK
    report.memoryCounted = false;    // the default is true
    selfcheck::CaseRun run;
    // The runs are in the opposite order to the table: this first one belongs to the second row. A
    // decoder that matched runs to rows by position would be caught.
    run.row = &table[1];
    run.tier = cases::Tier::robust;
    run.result = {.output = std::string("a\0b", 3),
                  .errors = "e",
                  .status = 139,
                  .signal = 11,
                  .timedOut = true,
                  .outputLimited = true,
                  .timeLimit = 10,
                  .seconds = 0.125,
                  .cpuSeconds = 1.5,
                  .inputRead = 4096,
                  .waitingForInput = true,
                  .waitingKnown = true,
                  .inputPlaces = {3, 70000},
                  .cutShort = true,
                  .memoryLimited = true,
                  .processLimited = true,
                  .cpuLimited = true,
                  .stoppedIdle = true,
                  .startError = 193};
    run.verdict.passed = false;
    run.verdict.cause = "files";
    // The empty note at the end must survive as an element, so the list has to come back with two
    // entries.
    run.verdict.notes = {"line-ending", ""};
    // "12:34" and "1:" look like a number with a separator, which would confuse a format that
    // searched the text for its own marks. The size 2^40 does not fit in 32 bits.
    run.verdict.files = {{.kind = FileProblem::Extra,
                          .name = "12:34",
                          .expected = "",
                          .actual = "start",
                          .actualSize = 1LL << 40,
                          .offset = 7},
                         {.kind = FileProblem::Different,
                          .name = "x",
                          .expected = "1:",
                          .actual = "",
                          .actualSize = 0,
                          .offset = 0}};
    run.verdict.judged = "shape";
    run.verdict.actualUtf8 = true;
    report.runs = {run};
    // Apart from its row and passed, this run keeps its defaults, so a nearly empty record follows
    // a full one and nothing of the first may leak into it.
    selfcheck::CaseRun passed;
    passed.row = &table[0];
    passed.verdict.passed = true;
    report.runs.push_back(passed);
    return report;
}

TEST(ReportWire, GivesBackEveryField)
{
    std::vector<cases::Case> table = rows();
    Report sent = fullReport(table);
    Report got;
    // The decoder needs the table to point each run at a row. A refusal ends the test here, as the
    // checks below would only read an unfilled report.
    ASSERT_TRUE(selfcheck::decodeReport(selfcheck::encodeReport(sent, table), table, &got));
    EXPECT_EQ(got.program, sent.program);
    EXPECT_TRUE(got.host.windows);
    EXPECT_EQ(got.timeLimit, 30);
    EXPECT_TRUE(got.hints.voidMain);
    // pause and system were never set. Checking them among flags that are true shows up flags that
    // have swapped places.
    EXPECT_FALSE(got.hints.pause);
    EXPECT_TRUE(got.hints.kbhit);
    EXPECT_FALSE(got.hints.system);
    EXPECT_EQ(got.hints.runtimeDlls, std::vector<std::string>{"libstdc++-6.dll"});
    ASSERT_EQ(got.hints.warnings.size(), 1u);
    EXPECT_EQ(got.hints.warnings[0].code, "gets");
    EXPECT_EQ(got.hints.warnings[0].line, 7);
    EXPECT_EQ(got.hints.warnings[0].message, "\xD6\xD0");
    EXPECT_EQ(got.limits.wallMilliseconds, 2500);
    EXPECT_EQ(got.limits.outputBytes, 4096);
    // fullReport leaves this limit alone, so the sender's default is the expected value.
    EXPECT_EQ(got.limits.addressSpace, sent.limits.addressSpace);
    EXPECT_TRUE(got.hints.getch);
    EXPECT_TRUE(got.built);
    EXPECT_EQ(got.buildOutput, sent.buildOutput);
    EXPECT_EQ(got.confinementCode, "limits-only");
    EXPECT_EQ(got.confinement, sent.confinement);
    EXPECT_FALSE(got.memoryCounted);
    ASSERT_EQ(got.runs.size(), 2u);
    const selfcheck::CaseRun &run = got.runs[0];
    // Compares addresses, not contents: the run must point into the very table given to the
    // decoder.
    EXPECT_EQ(run.row, &table[1]);
    EXPECT_EQ(run.tier, cases::Tier::robust);
    const runner::Result &result = run.result, &expected = sent.runs[0].result;
    EXPECT_EQ(result.output, expected.output);
    EXPECT_EQ(result.errors, "e");
    EXPECT_EQ(result.status, 139);
    EXPECT_EQ(result.signal, 11);
    EXPECT_TRUE(result.timedOut && result.outputLimited && result.memoryLimited &&
                result.processLimited && result.cpuLimited);
    EXPECT_EQ(result.timeLimit, 10);
    // 0.125 and 1.5 are exact in binary, but the comparison allows no rounding at all on the way.
    EXPECT_EQ(result.seconds, 0.125);
    EXPECT_EQ(result.cpuSeconds, 1.5);
    EXPECT_EQ(result.inputRead, 4096);
    EXPECT_TRUE(result.waitingForInput && result.waitingKnown && result.cutShort &&
                result.stoppedIdle);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(result.inputPlaces, (std::vector<long long>{3, 70000}));
    EXPECT_EQ(result.startError, 193);
    EXPECT_FALSE(run.verdict.passed);
    EXPECT_EQ(run.verdict.cause, "files");
    EXPECT_EQ(run.verdict.notes, sent.runs[0].verdict.notes);
    ASSERT_EQ(run.verdict.files.size(), 2u);
    EXPECT_EQ(run.verdict.files[0].kind, FileProblem::Extra);
    EXPECT_EQ(run.verdict.files[0].name, "12:34");
    EXPECT_EQ(run.verdict.files[0].actual, "start");
    EXPECT_EQ(run.verdict.files[0].actualSize, 1LL << 40);
    EXPECT_EQ(run.verdict.files[0].offset, 7u);
    EXPECT_EQ(run.verdict.files[1].kind, FileProblem::Different);
    EXPECT_EQ(run.verdict.files[1].expected, "1:");
    EXPECT_EQ(run.verdict.judged, "shape");
    EXPECT_TRUE(run.verdict.actualUtf8);
    EXPECT_EQ(got.runs[1].row, &table[0]);
    EXPECT_TRUE(got.runs[1].verdict.passed);
}

TEST(ReportWire, RefusesBytesThatAreNoWholeReportOfTheseRows)
{
    std::vector<cases::Case> table = rows();
    std::string bytes = selfcheck::encodeReport(fullReport(table), table);
    Report got;
    // Cut anywhere, or one byte more.
    for (size_t length : {size_t(0), size_t(5), bytes.size() / 2, bytes.size() - 1}) {
        // The lengths cover nothing at all, a cut near the start, one in the middle and a single
        // missing byte; the length is printed to tell which was accepted.
        EXPECT_FALSE(selfcheck::decodeReport(bytes.substr(0, length), table, &got)) << length;
    }
    EXPECT_FALSE(selfcheck::decodeReport(bytes + "x", table, &got));
    // Other rows than those the worker checked.
    std::vector<cases::Case> renamed = table;
    // The number of rows stays the same, so only the name can give the mismatch away.
    renamed[1].name = "other";
    EXPECT_FALSE(selfcheck::decodeReport(bytes, renamed, &got));
    // Here the second row is gone, although the report's first run belongs to it.
    EXPECT_FALSE(selfcheck::decodeReport(bytes, {table[0]}, &got));
}

} // namespace

// The cache's keys are SHA-256 digests: the standard's test vectors, one
// of them many blocks long.
TEST(ClassCache, KeysAreSha256)
{
    EXPECT_EQ(selfcheck::sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(selfcheck::sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave no room in a 64-byte block for the padding byte and the 8-byte length,
    // so a second block is needed.
    EXPECT_EQ(selfcheck::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks, so the padding fills a block of its own.
    EXPECT_EQ(selfcheck::sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}
