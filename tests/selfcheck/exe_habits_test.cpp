// What selfcheck.exe reads from a Windows program: the import table of a
// PE file (made here byte by byte, then broken in every way a hostile or
// damaged file can be), and the causes a program's habits give to made-up
// runs.
#include "exe_habits.h"
#include "pe_imports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using selfcheck::PeImport;

// Stores the low 16 bits with the low byte first, as PE fields are laid out: 0x14C becomes 4C 01.
// It overwrites bytes already in the string and does not grow it, so at + 1 has to be inside.
void put16(std::string *bytes, size_t at, uint32_t value)
{
    (*bytes)[at] = static_cast<char>(value & 0xFF);
    (*bytes)[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Two put16 calls, low half first, so 0x2050 is stored as 50 20 00 00. The string must already
// reach at + 3.
void put32(std::string *bytes, size_t at, uint32_t value)
{
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

// Needed for the 8-byte lookup entries of PE32+, where the ordinal flag is bit 63 and would be
// lost in a 32-bit write.
void put64(std::string *bytes, size_t at, uint64_t value)
{
    put32(bytes, at, static_cast<uint32_t>(value));
    put32(bytes, at + 4, static_cast<uint32_t>(value >> 32));
}

// The layout of the made-up image: headers, then one section at file offset
// 0x400 and RVA 0x2000 holding the import directory, the DLL names, the
// lookup tables and the hint/name entries, in that order.
const uint32_t sectionOffset = 0x400;
// Differs from sectionOffset on purpose: a reader that takes an RVA for a file offset lands in the
// wrong place and the tests notice.
const uint32_t sectionRva = 0x2000;

// A finished image plus the two addresses the damage tests need to find the first DLL's data. Both
// are RVAs, to be passed through fileAt before indexing bytes, and both stay 0 when nothing is
// imported.
struct Layout {
    std::string bytes;
    uint32_t firstNameRva = 0;  // the first DLL's name
    uint32_t firstThunkRva = 0; // the first DLL's lookup table
};

// A PE image (PE32, or PE32+ when wide) importing the functions given; a
// name "#N" is imported by ordinal N.
Layout image(const std::vector<PeImport> &imports, bool wide = false)
{
    // MalformedFilesAreRefused repeats this offset and the PE32 optional header size to find the
    // fields it breaks, so a change here has to be made there too.
    const uint32_t peOffset = 0x80;
    // The fixed part, 96 bytes or 112 when wide, plus 16 data directories of 8 bytes: 96 + 128 =
    // 224 and 112 + 128 = 240.
    const uint32_t optionalSize = wide ? 240 : 224;
    const uint32_t entry = wide ? 8 : 4;
    // The section's content, addressed by RVA.
    std::string section;
    // One 20-byte descriptor per DLL and one left all zero, which ends the directory. For the
    // three DLLs of devCpp that is 80 bytes, so the first name gets RVA 0x2050.
    size_t descriptors = (imports.size() + 1) * 20;
    section.assign(descriptors, '\0');
    std::vector<uint32_t> nameRvas, thunkRvas;
    // Names and lookup tables get their places before any entry is written, because the
    // descriptors and thunks filled in later refer to these RVAs.
    for (const PeImport &import : imports) {
        nameRvas.push_back(sectionRva + static_cast<uint32_t>(section.size()));
        section += import.dll + '\0';
    }
    for (const PeImport &import : imports) {
        thunkRvas.push_back(sectionRva + static_cast<uint32_t>(section.size()));
        // The extra entry stays zero and ends this DLL's table. Two functions in PE32 take (2 + 1)
        // * 4 = 12 bytes.
        section.append((import.functions.size() + 1) * entry, '\0');
    }
    for (size_t i = 0; i < imports.size(); i++) {
        const auto &functions = imports[i].functions;
        for (size_t j = 0; j < functions.size(); j++) {
            uint64_t value;
            if (functions[j][0] == '#') {
                // The top bit of an entry marks an import by ordinal, with the number in the low
                // bits: "#23" becomes 0x80000017 in PE32.
                value = std::stoul(functions[j].substr(1)) | (wide ? (1ULL << 63) : (1ULL << 31));
            } else {
                // The RVA is taken before the append, so it points at the hint that starts the new
                // entry. The top bit is clear, which marks an import by name.
                value = sectionRva + static_cast<uint32_t>(section.size());
                // A two-byte hint of 1, then the name and its NUL. The explicit length 2 is needed
                // because the hint's second byte is itself a NUL, where a plain C string would
                // stop.
                section += std::string("\x01\x00", 2) + functions[j] + '\0';
            }
            // Turns the table's RVA back into an index into section, which starts at sectionRva,
            // then steps j entries on.
            size_t at = thunkRvas[i] - sectionRva + j * entry;
            if (wide) {
                put64(&section, at, value);
            } else {
                put32(&section, at, static_cast<uint32_t>(value));
            }
        }
        // Both thunk fields name the same table, as in a file not yet loaded, where the address
        // table still holds the same entries as the lookup table.
        put32(&section, i * 20, thunkRvas[i]);      // OriginalFirstThunk
        put32(&section, i * 20 + 12, nameRvas[i]);  // Name
        put32(&section, i * 20 + 16, thunkRvas[i]); // FirstThunk
    }
    // Rounds up to a multiple of 0x200, the usual file alignment: devCpp's 0xDE bytes become
    // 0x200, making the whole file 0x600 bytes. The padding is zero.
    section.resize((section.size() + 0x1FF) & ~size_t(0x1FF), '\0');

    std::string bytes(sectionOffset, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put32(&bytes, 0x3C, peOffset);
    memcpy(&bytes[peOffset], "PE\0\0", 4);
    size_t coff = peOffset + 4;
    put16(&bytes, coff, wide ? 0x8664 : 0x14C);
    put16(&bytes, coff + 2, 1); // one section
    // The section table is found by skipping this many bytes after the COFF header, so it must
    // agree with the place computed for table below.
    put16(&bytes, coff + 16, optionalSize);
    size_t optional = coff + 20;
    put16(&bytes, optional, wide ? 0x20B : 0x10B);
    // The number of data directories. It sits 16 bytes further on in PE32+, whose base address and
    // stack and heap sizes are wider.
    put32(&bytes, optional + (wide ? 108 : 92), 16);
    size_t directories = optional + (wide ? 112 : 96);
    // Import is the second directory, hence 8 bytes in. An RVA of 0 says there is no import table,
    // which is how an empty list is expressed.
    put32(&bytes, directories + 8, imports.empty() ? 0 : sectionRva);
    put32(&bytes, directories + 12, static_cast<uint32_t>(descriptors));
    size_t table = optional + optionalSize;
    memcpy(&bytes[table], ".idata\0\0", 8);
    // Virtual size and size in the file are equal, so each RVA inside the section has a byte in
    // the file behind it.
    put32(&bytes, table + 8, static_cast<uint32_t>(section.size()));
    put32(&bytes, table + 12, sectionRva);
    put32(&bytes, table + 16, static_cast<uint32_t>(section.size()));
    put32(&bytes, table + 20, sectionOffset);
    bytes += section;
    Layout layout;
    layout.bytes = bytes;
    layout.firstNameRva = nameRvas.empty() ? 0 : nameRvas[0];
    layout.firstThunkRva = thunkRvas.empty() ? 0 : thunkRvas[0];
    return layout;
}

// Maps an RVA inside the made-up section to its place in Layout::bytes: 0x2050 gives 0x450. An RVA
// below sectionRva would wrap around, so pass only addresses that image() handed out.
size_t fileAt(uint32_t rva)
{
    return rva - sectionRva + sectionOffset;
}

// Shared by several tests, which rely on its details: "_getch" and "system" give hints, "#23"
// covers import by ordinal, and the DLLs' order is part of the comparison.
const std::vector<PeImport> devCpp = {
    {"KERNEL32.dll", {"ExitProcess", "GetStartupInfoA"}},
    {"msvcrt.dll", {"printf", "scanf", "_getch", "system"}},
    {"WS2_32.dll", {"#23"}},
};

// Compares in order and exactly, letter case included, so a reader that sorts, merges or renames
// entries fails.
bool sameImports(const std::vector<PeImport> &a, const std::vector<PeImport> &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].dll != b[i].dll || a[i].functions != b[i].functions) {
            return false;
        }
    }
    return true;
}

TEST(PeImports, ReadsEveryDllAndFunctionOfBothFormats)
{
    for (bool wide : {false, true}) {
        std::vector<PeImport> got;
        std::string why;
        ASSERT_TRUE(selfcheck::readPeImports(image(devCpp, wide).bytes, &got, &why)) << why;
        EXPECT_TRUE(sameImports(got, devCpp)) << (wide ? "PE32+" : "PE32");
    }
    // Starts with an entry in it, so the empty result shows that readPeImports clears what the
    // caller's vector held.
    std::vector<PeImport> none = {{"x", {"y"}}};
    std::string why;
    ASSERT_TRUE(selfcheck::readPeImports(image({}).bytes, &none, &why)) << why;
    EXPECT_TRUE(none.empty());
}

TEST(PeImports, FunctionsAreLookedUpInTheRuntimesNamed)
{
    // Parts of DLL names, not whole ones: "msvcr" has to match msvcrt.dll, and the last check
    // shows that letter case in the DLL name does not count.
    const std::vector<std::string> crt = {"msvcr", "ucrtbase"};
    EXPECT_TRUE(selfcheck::importsFunction(devCpp, "_getch", crt));
    EXPECT_FALSE(selfcheck::importsFunction(devCpp, "getch", crt));       // names are exact
    EXPECT_FALSE(selfcheck::importsFunction(devCpp, "ExitProcess", crt)); // another DLL
    EXPECT_TRUE(selfcheck::importsFunction({{"MSVCRT.DLL", {"system"}}}, "system", crt));
}

// A file cut anywhere, or with any one field pointing elsewhere, is read
// without a read past its end (the sanitizer build would say so) and never
// yields imports it does not hold.
TEST(PeImports, EveryTruncationIsRefusedOrReadWithinTheBytes)
{
    std::string whole = image(devCpp).bytes;
    for (size_t length = 0; length < whole.size(); length++) {
        std::vector<PeImport> got;
        std::string why;
        // A copy with its own storage, so that a read past the cut leaves that storage instead of
        // quietly finding the rest of the whole image.
        std::string cut = whole.substr(0, length);
        // Success is allowed because a cut may remove only the zero padding at the end. What
        // counts is that a successful read gives the full list and not a shortened one.
        if (selfcheck::readPeImports(cut, &got, &why)) {
            EXPECT_TRUE(sameImports(got, devCpp)) << "cut at " << length;
        }
    }
}

TEST(PeImports, MalformedFilesAreRefused)
{
    Layout base = image(devCpp);
    const size_t peOffset = 0x80, optional = peOffset + 24, table = optional + 224;
    struct Damage {
        const char *name;
        std::string bytes;
    };
    std::vector<Damage> damages;
    // Each change works on a fresh copy of the PE32 image, so the damages do not add up and each
    // row differs from a good file only by its own change.
    auto damaged = [&](const char *name, auto change) {
        std::string bytes = base.bytes;
        change(&bytes);
        damages.push_back({name, bytes});
    };
    damages.push_back({"empty", ""});
    damages.push_back({"text", "#include <stdio.h>\nint main() {}\n"});
    // Chosen so that 32-bit sums wrap: 0xFFFFFFF0 + 24 is 8, which would look like an offset
    // inside the file.
    damaged("PE header past the end", [](std::string *b) { put32(b, 0x3C, 0xFFFFFFF0u); });
    damaged("no PE signature", [&](std::string *b) { (*b)[peOffset] = 'X'; });
    // Neither 0x10B (PE32) nor 0x20B (PE32+), so the places of the later fields are not known.
    damaged("unknown optional header", [&](std::string *b) { put16(b, optional, 0x107); });
    // Here offset plus size wraps in 32 bits as well: 0xFFFFFF00 + 0x200 gives 0x100.
    damaged("section past the end", [&](std::string *b) { put32(b, table + 20, 0xFFFFFF00u); });
    damaged("section larger than the file", [&](std::string *b) {
        put32(b, table + 16, 0x7FFFFFFFu);
        put32(b, table + 20, 0x7FFFFFFFu);
    });
    // 0xFFFF headers of 40 bytes need about 2.6 million bytes, while the file has 0x600.
    damaged("too many sections", [&](std::string *b) { put16(b, peOffset + 6, 0xFFFF); });
    // The only section covers RVAs 0x2000 to 0x21FF, so 0x9000 has no bytes in the file.
    damaged("import directory outside every section",
            [&](std::string *b) { put32(b, optional + 104, 0x9000); });
    // The file ends right after "KERN", at 0x454, with no NUL to stop at, though the section
    // header still promises 0x200 bytes.
    damaged("DLL name without its end", [&](std::string *b) {
        b->resize(fileAt(base.firstNameRva) + 4);
        b->replace(fileAt(base.firstNameRva), 4, "KERN");
    });
    damaged("DLL name outside the file",
            [&](std::string *b) { put32(b, sectionOffset + 12, 0xFFFFFFFFu); });
    // Only OriginalFirstThunk of the first descriptor is changed. FirstThunk still points to a
    // good table, so the refusal shows that the lookup table is the one that counts.
    damaged("lookup table outside the file",
            [&](std::string *b) { put32(b, sectionOffset, 0x7FFFFFF0u); });
    // The top bit of 0x7FFFFFF0 is clear, so the entry is taken as the RVA of a name and not as an
    // ordinal.
    damaged("function name outside the file",
            [&](std::string *b) { put32(b, fileAt(base.firstThunkRva), 0x7FFFFFF0u); });
    damaged("directory without its end", [&](std::string *b) {
        // Every 20 bytes from the directory to the end look like an entry.
        for (size_t at = sectionOffset; at + 20 <= b->size(); at += 20) {
            put32(b, at + 12, base.firstNameRva);
            put32(b, at + 16, base.firstThunkRva);
            put32(b, at, base.firstThunkRva);
        }
    });
    for (const Damage &damage : damages) {
        std::vector<PeImport> got;
        std::string why;
        EXPECT_FALSE(selfcheck::readPeImports(damage.bytes, &got, &why)) << damage.name;
        EXPECT_FALSE(why.empty()) << damage.name;
    }
}

TEST(PeImports, CountsAndNamesAreBounded)
{
    std::vector<PeImport> many;
    // The <= makes one DLL more than the limit, the smallest count that has to be refused.
    for (size_t i = 0; i <= selfcheck::kPeMaxDlls; i++) {
        many.push_back({"d" + std::to_string(i) + ".dll", {"f"}});
    }
    std::vector<PeImport> got;
    std::string why;
    EXPECT_FALSE(selfcheck::readPeImports(image(many).bytes, &got, &why));
    EXPECT_EQ(why, "too many DLLs");
    std::string longName(selfcheck::kPeMaxName + 1, 'a');
    EXPECT_FALSE(selfcheck::readPeImports(image({{"k.dll", {longName}}}).bytes, &got, &why));
    // The limit itself is still accepted. Together with the name one letter longer, this fixes the
    // bound from both sides.
    std::string longest(selfcheck::kPeMaxName, 'a');
    EXPECT_TRUE(selfcheck::readPeImports(image({{"k.dll", {longest}}}).bytes, &got, &why));
}

// The same table as the MinGW's objdump reads from real programs: the
// course's .exe files and selfcheck.exe (their folder in PE_PROGRAMS, set
// for the Wine label, whose build makes them).
TEST(PeImports, RealProgramsAsObjdumpReadsThem)
{
    const char *folder = getenv("PE_PROGRAMS");
    if (folder == nullptr) {
        GTEST_SKIP() << "PE_PROGRAMS is not set";
    }
    for (const char *name : {"selfcheck.exe", "sign_check.exe", "roster_store.exe"}) {
        std::string path = std::string(folder) + "/" + name;
        std::string bytes;
        FILE *file = fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr) << path;
        char buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
            bytes.append(buffer, got);
        }
        fclose(file);
        std::vector<PeImport> imports;
        std::string why;
        ASSERT_TRUE(selfcheck::readPeImports(bytes, &imports, &why)) << path << ": " << why;
        // Both readings are brought to one text form, a "DLL x" line followed by its functions, so
        // one comparison covers names, grouping and order.
        std::string mine;
        for (const PeImport &import : imports) {
            mine += "DLL " + import.dll + "\n";
            for (const std::string &function : import.functions) {
                mine += function + "\n";
            }
        }
        // objdump -p lists "DLL Name: X", then "vma hint name" rows.
        std::string command = "i686-w64-mingw32-objdump -p '" + path + "'";
        FILE *pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string theirs;
        bool inImports = false;
        char line[4096];
        while (fgets(line, sizeof line, pipe) != nullptr) {
            std::string text = line;
            size_t dll = text.find("DLL Name: ");
            if (dll != std::string::npos) {
                // "DLL Name: " has 10 characters, so the name starts at dll + 10, and its length
                // is last - (dll + 10) + 1, which is last - dll - 9. The search for the last
                // character drops the line end.
                theirs +=
                    "DLL " + text.substr(dll + 10, text.find_last_not_of("\r\n") - dll - 9) + "\n";
                inImports = true;
                continue;
            }
            // A function's row starts with a tab (a directory entry's with a
            // space); a heading in the first column ends the table.
            std::istringstream fields(text);
            std::string vma, hint, function;
            if (text[0] != ' ' && text[0] != '\t' && text[0] != '\n') {
                // The checks for a hexadecimal first field and a decimal second one keep out the
                // table's own column titles, which also start with a tab.
                inImports = false;
            } else if (inImports && text[0] == '\t' && (fields >> vma >> hint >> function) &&
                       vma.find_first_not_of("0123456789abcdef") == std::string::npos &&
                       hint.find_first_not_of("0123456789") == std::string::npos) {
                theirs += function + "\n";
            }
        }
        // An objdump that is absent or fails gives a nonzero status here, so that cause is
        // reported besides the difference in the texts.
        EXPECT_EQ(pclose(pipe), 0);
        EXPECT_EQ(mine, theirs) << path;
        // Guards against agreement on nothing: two empty lists would be equal too.
        EXPECT_NE(mine.find("DLL msvcrt.dll\n"), std::string::npos) << path;
    }
}

// Made-up runs of a Windows program and the cause its habits give them.
struct HabitRow {
    // Printed when a check fails, since the rows run in one loop.
    const char *name;
    std::string output;
    int status = 0;
    bool stoppedIdle = false;
    bool getch = false;
    bool system = false;
    // Becomes the test case's own status. The same exit status 3 is a crash when 0 is expected
    // here and a pass when 3 is.
    int expectedStatus = 0;
    const char *cause; // "" when the case passes
};

TEST(ExeHabits, CausesOfMadeUpRuns)
{
    // Ends in \r\n while the test case below ends in \n, so the passing rows also show that a
    // Windows line end is no difference.
    const std::string expected = "请输入一个整数：5是正数\r\n";
    const HabitRow rows[] = {
        // name, output, status, stopped idle, imports getch, imports system,
        // the row's status, the cause
        {"right output and status", expected, 0, false, false, false, 0, ""},
        {"stopped idle while getch is imported", expected, 1, true, true, true, 0, "waits-for-key"},
        // abort() in msvcrt ends the program with 3 (and Wine's says nothing).
        {"abort", "请输入一个整数：", 3, false, false, false, 0, "crash"},
        {"a row that expects 3 is no abort", expected, 3, false, false, false, 3, ""},
        {"return -1 is an exit status, not an exception", expected, -1, false, false, false, 0,
         "exit-status"},
        {"stack overflow", "", static_cast<int>(0xC00000FDu), false, false, false, 0, "crash"},
        {"Windows' Chinese pause", expected + "请按任意键继续. . . ", 0, false, false, true, 0,
         "system-pause"},
        {"Windows' English pause", expected + "Press any key to continue . . . \r\n", 0, false,
         false, true, 0, "system-pause"},
        {"Wine's pause", expected + "Press any key to continue... ", 0, false, false, true, 0,
         "system-pause"},
        {"other extra text", expected + "Press\r\n", 0, false, false, true, 0, "output"},
    };
    for (const HabitRow &row : rows) {
        cases::Case testCase{.input = "5\n", .output = "请输入一个整数：5是正数\n"};
        testCase.status = row.expectedStatus;
        selfcheck::Report report;
        report.host.windows = true;
        // Marks the hints as coming from an import table, as importHints does, so that getch and
        // system below stand for real imports.
        report.hints.imported = true;
        report.hints.getch = row.getch;
        report.hints.system = row.system;
        selfcheck::CaseRun run;
        run.row = &testCase;
        run.result.output = row.output;
        run.result.status = row.status;
        run.result.stoppedIdle = row.stoppedIdle;
        // A run stopped while idle counts as timed out too, so the two flags are set together.
        run.result.timedOut = row.stoppedIdle;
        // The length of "5\n": the program has read its whole input.
        run.result.inputRead = 2;
        run.verdict = selfcheck::classify(testCase, run.result, report.host);
        // Has to follow classify, since it starts from that verdict and may put a more exact cause
        // in its place, such as "system-pause" for extra output.
        selfcheck::noteHabitCause(report, run, &run.verdict);
        EXPECT_EQ(run.verdict.passed ? "" : run.verdict.cause, row.cause) << row.name;
    }
}

TEST(ExeHabits, AProgramFileIsReadUpToItsBound)
{
    std::string path = testing::TempDir() + "habits_program.exe";
    std::string bytes = image(devCpp).bytes;
    FILE *file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    fclose(file);
    selfcheck::Report report;
    // One byte under the file's size is refused and the exact size accepted, so the bound is
    // inclusive. The refused read must also leave the hints unset.
    EXPECT_FALSE(selfcheck::readProgramHabits(path, &report, bytes.size() - 1));
    EXPECT_FALSE(report.hints.imported);
    EXPECT_TRUE(selfcheck::readProgramHabits(path, &report, bytes.size()));
    EXPECT_TRUE(report.hints.getch && report.hints.system && report.hints.imported);
    remove(path.c_str());
    // With the file removed, the call reports failure, here with its default bound.
    EXPECT_FALSE(selfcheck::readProgramHabits(path, &report));
}

TEST(ExeHabits, AFileWindowsRefusesIsNotStarted)
{
    cases::Case testCase{.input = "5\n", .output = "请输入一个整数：5是正数\n"};
    selfcheck::Report report;
    report.host.windows = true;
    selfcheck::CaseRun run;
    run.row = &testCase;
    run.result.status = 127;
    run.result.startError = 193; // ERROR_BAD_EXE_FORMAT
    run.verdict = selfcheck::classify(testCase, run.result, report.host);
    selfcheck::noteHabitCause(report, run, &run.verdict);
    EXPECT_EQ(run.verdict.cause, "not-started");
    run.result.startError = 0; // a program that returns 127 itself
    // The verdict is made anew because noteHabitCause wrote "not-started" into the old one. With
    // no start error, the empty output is simply wrong output.
    run.verdict = selfcheck::classify(testCase, run.result, report.host);
    selfcheck::noteHabitCause(report, run, &run.verdict);
    EXPECT_EQ(run.verdict.cause, "output");
}

TEST(ExeHabits, ImportsGiveTheHints)
{
    selfcheck::SourceHints hints;
    selfcheck::importHints({{"KERNEL32.dll", {"ExitProcess"}},
                            {"msvcrt.dll", {"_kbhit", "system"}},
                            {"libstdc++-6.dll", {"_ZSt4cout"}},
                            {"libgcc_s_dw2-1.dll", {"__udivdi3"}}},
                           &hints);
    EXPECT_TRUE(hints.imported);
    EXPECT_FALSE(hints.getch);
    EXPECT_TRUE(hints.kbhit);
    EXPECT_TRUE(hints.system);
    // Only the compiler's runtime libraries are listed, in import order. KERNEL32.dll and
    // msvcrt.dll are left out.
    EXPECT_EQ(hints.runtimeDlls,
              (std::vector<std::string>{"libstdc++-6.dll", "libgcc_s_dw2-1.dll"}));
    EXPECT_EQ(selfcheck::keyWaitSeconds(hints, 0), 0); // neither blocks
    // The same hints object is used again: a second call has to drop what the first one found, or
    // kbhit and the DLL list would remain.
    selfcheck::importHints({{"msvcrt.dll", {"printf"}}}, &hints);
    EXPECT_FALSE(hints.kbhit || hints.system || !hints.runtimeDlls.empty());
    selfcheck::importHints({{"msvcrt.dll", {"getch"}}}, &hints);
    EXPECT_TRUE(hints.getch);
    // Once getch is imported the wait is positive for both arguments, and longer for 0 than for 1.
    EXPECT_GT(selfcheck::keyWaitSeconds(hints, 0), selfcheck::keyWaitSeconds(hints, 1));
    EXPECT_GT(selfcheck::keyWaitSeconds(hints, 1), 0);
}

TEST(ExeHabits, EveryExceptionCodeIsNamed)
{
    runner::Result result;
    const std::pair<unsigned, const char *> codes[] = {
        {0xC00000FDu, "栈溢出"},
        {0xC0000005u, "访问违例"},
        {0xC0000094u, "整数除以零"},
        {0xC0000135u, "DLL"},
        {3u, "abort"},
        {0xC0001234u, "异常（0xC0001234"},
    };
    for (const auto &[code, name] : codes) {
        // Exception codes have the top bit set, so as an int they are negative: 0xC0001234 becomes
        // -1073737164. The name found must still show the hexadecimal form.
        result.status = static_cast<int>(code);
        std::string said = selfcheck::windowsCrashName(result);
        EXPECT_NE(said.find(name), std::string::npos) << said;
        EXPECT_FALSE(selfcheck::windowsCrashFix(result, {}).empty());
    }
    result.status = 3;
    // Status 3 alone is named as abort in the loop above. The message in errors is what turns it
    // into a failed assert.
    result.errors = "Assertion failed: n!=2, file a.cpp, line 5\r\n";
    EXPECT_NE(selfcheck::windowsCrashName(result).find("assert"), std::string::npos);
}

} // namespace
