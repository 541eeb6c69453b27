// Every program's table: each row is a test of its own, named
// Table/<Program>.Run/<row> (month_grid's rows are Table/MonthGrid.Run/...).
// Each topic's test executable is built from this file with COURSE_TOPIC set
// and runs the rows of that topic's programs, so that a row carries its
// topic's label. A program whose output changes from run to run has its
// rows judged by their shape, in a test of its own beside its topic.
#include "cases/cases.h"
#include "harness/harness.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

using cases::Case;

class TableRow : public ::testing::Test {
  public:
    TableRow(std::string program, Case row) : program_(std::move(program)), row_(std::move(row))
    {
    }
    void TestBody() override
    {
        EXPECT_TRUE(harness::checkRun(program_, row_));
    }

  private:
    std::string program_;
    Case row_;
};

// month_grid -> MonthGrid
std::string suiteOf(const std::string &program)
{
    std::string name;
    bool wordStart = true;
    for (char c : program) {
        if (c == '_') {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return "Table/" + name;
}

// A row's name is an identifier, once in its table, as gtest wants the
// names of parameterised tests; anything else stops the executable before
// a test is listed, as gtest itself would.
void checkRowName(const std::string &program, const std::string &name, std::set<std::string> *seen)
{
    bool identifier = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    if (!identifier || !seen->insert(name).second) {
        fprintf(stderr, "%s: the row name \"%s\" is %s\n", program.c_str(), name.c_str(),
                identifier ? "in the table twice" : "no identifier");
        exit(1);
    }
}

void addTables()
{
    for (const cases::Program &program : cases::programs()) {
        if (program.topic != COURSE_TOPIC || program.changesFromRunToRun) {
            continue;
        }
        std::string suite = suiteOf(program.name);
        std::set<std::string> seen;
        for (const Case &row : program.rows) {
            checkRowName(program.name, row.name, &seen);
            std::string name = "Run/" + row.name;
            std::string shown = ::testing::PrintToString(row);
            ::testing::RegisterTest(suite.c_str(), name.c_str(), nullptr, shown.c_str(), __FILE__,
                                    __LINE__, [name = program.name, row]() -> ::testing::Test * {
                                        return new TableRow(name, row);
                                    });
        }
    }
}

const harness::LateTests tables(addTables);

} // namespace
