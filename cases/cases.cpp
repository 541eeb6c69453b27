#include "cases/cases.h"

#include "cases/tables.h"

#include <map>

namespace cases {

namespace {

struct Program {
    const char *name;
    std::vector<cases::Case> (*rows)();
};

// Topic by topic, as ./run lists them.
const Program programs[] = {
    {"roster_store", rosterStore},       {"roster_patch", rosterPatch},
    {"roster_plain", rosterPlain},       {"alphabet_fill", alphabetFill},
    {"content_echo", contentEcho},       {"line_store", lineStore},
    {"member_checkout", memberCheckout}, {"letter_grade", letterGrade},
    {"sign_check", signCheck},           {"month_grid", monthGrid},
    {"star_rhombus", starRhombus},       {"class_scan", classScan},
    {"digit_cubes", digitCubes},         {"running_product", runningProduct},
    {"divisor_probe", divisorProbe},     {"triangle_total", triangleTotal},
    {"rabbit_series", rabbitSeries},     {"score_bands", scoreBands},
    {"occurrences", occurrences},        {"flip_list", flipList},
    {"grid_row_totals", gridRowTotals},  {"mean_of_list", meanOfList},
    {"token_tally", tokenTally},         {"extremes", extremes},
    {"mirror_word", mirrorWord},         {"arith_menu", arithMenu},
    {"text_copy_cmp", textCopyCmp},      {"longest_fruit", longestFruit},
    {"bubble_order", bubbleOrder},       {"walk_sum", walkSum},
    {"address_demo", addressDemo},       {"route_demo", routeDemo},
    {"hello_heap", helloHeap},           {"quiet_trace", quietTrace},
};

} // namespace

const std::vector<cases::Case> *casesFor(const std::string &program)
{
    // Built on first use: the tables hold std::string rows.
    static std::map<std::string, std::vector<cases::Case>> tables;
    auto found = tables.find(program);
    if (found != tables.end()) {
        return &found->second;
    }
    for (const Program &entry : programs) {
        if (program == entry.name) {
            std::vector<cases::Case> rows = entry.rows();
            std::vector<cases::Case> faults = faultRows(program);
            rows.insert(rows.end(), faults.begin(), faults.end());
            return &tables.emplace(program, std::move(rows)).first->second;
        }
    }
    return nullptr;
}

const std::vector<std::string> &allPrograms()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Program &entry : programs) {
            all.push_back(entry.name);
        }
        return all;
    }();
    return names;
}

} // namespace cases
