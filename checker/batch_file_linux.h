// The batch file: what the checker writes for the executor, and the
// outcome lines the executor sends back.
//
// How it works: the batch is a text file in the work folder's control
// folder (.sandbox/batch), one "key value" line each: first whether it
// runs confined, the work folder and what every run may read, then a
// "run" line and the run's fields for each run. A value runs to the end of
// its line, so no path or argument may hold a newline (batchText refuses
// it). Each outcome comes back as one line of numbers, the error text
// last.
#ifndef SELFCHECK_BATCH_FILE_LINUX_H
#define SELFCHECK_BATCH_FILE_LINUX_H

#include "checker/sandbox.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sandbox::detail {

// The batch as the executor reads it: whether it runs confined, the work
// folder and what every run may read, then the runs.
struct BatchFile {
    bool confined = false;
    std::string workDir{};
    std::vector<std::string> readable{};
    std::vector<Run> runs{};
};

// One run in the batch file's form; false when a value holds a newline.
bool appendRun(const Run &run, std::string *text);
// The whole batch; false when a value holds a newline.
bool batchText(const Batch &batch, bool confined, std::string *text);
// False when a line is not the batch file's, or a run lacks its program or folder.
bool parseBatch(const std::string &text, BatchFile *batch);

// One outcome as its line, newline included.
std::string outcomeLine(const Outcome &o);
// The room a run's outcome line takes at most: the line itself, and the
// place of each line typed (no more lines than the input has bytes, plus one).
size_t outcomeRoom(const Run &run);
bool readOutcome(const std::string &line, Outcome *o);

} // namespace sandbox::detail

#endif
