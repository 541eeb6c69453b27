/*
 * Turns a batch of runs into lines of text and back, and does the same for the outcome of a run.
 * batchText writes the header and calls appendRun for the block of each run; parseBatch reads the
 * same keys and tells header from run by whether a "run" line has come yet. outcomeLine and
 * readOutcome share one fixed order of unnamed fields, so a field added to one must go in the same
 * place in the other. outcomeRoom gives the space to set aside for such a line before the run has
 * happened.
 */
#include "checker/batch_file_linux.h"

#include "checker/report_pipe_linux.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace sandbox::detail {

namespace {

// Values are written to the end of the line, so no value may hold a newline.
bool oneLine(const std::string &text)
{
    return text.find('\n') == std::string::npos;
}

} // namespace

// Builds the block in a local stream and adds it to *text at the end, so a refused run leaves
// *text as it was.
bool appendRun(const Run &run, std::string *text)
{
    std::ostringstream out;
    out << "run\n";
    // The text values are gathered for one newline check before anything is written. Without it,
    // an argument holding a newline followed by "dir /x" would be read back as a field of its own.
    std::vector<std::string> values = {run.dir, run.stdinFile, run.stdoutFile, run.stderrFile};
    values.insert(values.end(), run.argv.begin(), run.argv.end());
    values.insert(values.end(), run.env.begin(), run.env.end());
    values.insert(values.end(), run.readable.begin(), run.readable.end());
    values.insert(values.end(), run.writable.begin(), run.writable.end());
    for (const std::string &value : values) {
        if (!oneLine(value)) {
            return false;
        }
    }
    // The order of the arg lines is the order of argv: parseBatch appends them as they come, the
    // program first.
    for (const std::string &arg : run.argv) {
        out << "arg " << arg << "\n";
    }
    for (const std::string &entry : run.env) {
        out << "env " << entry << "\n";
    }
    for (const std::string &path : run.readable) {
        out << "readable " << path << "\n";
    }
    for (const std::string &path : run.writable) {
        out << "writable " << path << "\n";
    }
    out << "dir " << run.dir << "\n";
    out << "stdin " << run.stdinFile << "\n";
    out << "stdout " << run.stdoutFile << "\n";
    out << "stderr " << run.stderrFile << "\n";
    // The seven numbers have no names, so their order must match the extraction in parseBatch. The
    // CPU limit in milliseconds is not among them; it goes on the "cpu" line below.
    const Limits &l = run.limits;
    out << "limits " << l.wallMilliseconds << " " << l.cpuSeconds << " " << l.addressSpace << " "
        << l.fileSize << " " << l.openFiles << " " << l.processes << " " << l.outputBytes << "\n";
    out << "stop " << (run.stopOnFailure ? 1 : 0) << "\n";
    out << "watch " << (run.watchMemory ? 1 : 0) << "\n";
    out << "typed " << (run.typedInput ? 1 : 0) << " " << (run.inputEnds ? 1 : 0) << "\n";
    out << "cpu " << l.cpuMilliseconds << " " << run.shortCpuMilliseconds << "\n";
    *text += out.str();
    return true;
}

// The header lines must come before the first run, since parseBatch takes them as the batch's own
// only there. When a later run is refused, *text already holds the header and the runs before it,
// so it is of use only after true.
bool batchText(const Batch &batch, bool confined, std::string *text)
{
    std::vector<std::string> top = batch.readable;
    top.push_back(batch.workDir);
    for (const std::string &value : top) {
        if (!oneLine(value)) {
            return false;
        }
    }
    *text = std::string("confined ") + (confined ? "1" : "0") + "\nwork " + batch.workDir + "\n";
    for (const std::string &path : batch.readable) {
        *text += "readable " + path + "\n";
    }
    for (const Run &run : batch.runs) {
        if (!appendRun(run, text)) {
            return false;
        }
    }
    return true;
}

// Adds to the lists already in *batch without clearing them, so it expects a fresh BatchFile.
// After false the batch may be partly filled.
bool parseBatch(const std::string &text, BatchFile *batch)
{
    std::istringstream in(text);
    std::string line;
    std::vector<Run> &runs = batch->runs;
    while (std::getline(in, line)) {
        // Only the first space splits, so "arg a b" gives the key "arg" and the value "a b". A
        // line without a space, such as "run", is all key with an empty value.
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "run") {
            runs.emplace_back();
        } else if (runs.empty()) {
            if (key == "confined") {
                batch->confined = value == "1";
            } else if (key == "work") {
                batch->workDir = value;
            } else if (key == "readable") {
                // The same key has two meanings: before the first "run" line the path is for the
                // whole batch, after it for the latest run.
                batch->readable.push_back(value);
            } else {
                return false;
            }
        } else if (key == "arg") {
            runs.back().argv.push_back(value);
        } else if (key == "env") {
            runs.back().env.push_back(value);
        } else if (key == "readable") {
            runs.back().readable.push_back(value);
        } else if (key == "writable") {
            runs.back().writable.push_back(value);
        } else if (key == "dir") {
            runs.back().dir = value;
        } else if (key == "stdin") {
            runs.back().stdinFile = value;
        } else if (key == "stdout") {
            runs.back().stdoutFile = value;
        } else if (key == "stderr") {
            runs.back().stderrFile = value;
        } else if (key == "limits") {
            Limits &l = runs.back().limits;
            std::istringstream fields(value);
            fields >> l.wallMilliseconds >> l.cpuSeconds >> l.addressSpace >> l.fileSize >>
                l.openFiles >> l.processes >> l.outputBytes;
        } else if (key == "stop") {
            runs.back().stopOnFailure = value == "1";
        } else if (key == "watch") {
            runs.back().watchMemory = value == "1";
        } else if (key == "typed") {
            std::istringstream fields(value);
            // These defaults stand when a number is absent: "typed 1" alone leaves ends at 1, so
            // inputEnds becomes true.
            int typed = 0, ends = 1;
            fields >> typed >> ends;
            runs.back().typedInput = typed == 1;
            runs.back().inputEnds = ends == 1;
        } else if (key == "cpu") {
            std::istringstream fields(value);
            fields >> runs.back().limits.cpuMilliseconds >> runs.back().shortCpuMilliseconds;
        }
    }
    // Checked after the last line because the fields of a run may come in any order. A batch
    // without runs passes.
    for (const Run &run : runs) {
        if (run.argv.empty() || run.dir.empty()) {
            return false;
        }
    }
    return true;
}

// The error may contain spaces, so it can only stand last, where the reader takes the rest of the
// line. Its newlines become spaces because a newline ends the outcome.
std::string outcomeLine(const Outcome &o)
{
    std::ostringstream out;
    std::string error = o.error;
    std::replace(error.begin(), error.end(), '\n', ' ');
    out << "outcome " << o.started << " " << o.exitStatus << " " << o.signal << " " << o.timedOut
        << " " << o.cpuTimeUsedUp << " " << o.outputCapped << " " << o.fileSizeSignal << " "
        << o.fileAtSizeLimit << " " << o.peakMemory << " " << o.allocationFailed << " "
        << o.processesAtEnd << " " << o.hasInput << " " << o.inputOffset << " " << o.inputSize
        << " " << o.seconds << " " << o.waitingForInput << " " << o.waitingKnown << " "
        << o.cpuSeconds << " " << o.cutShort << " " << o.memoryCounted << " "
        << o.inputPlaces.size();
    // The count written just before tells the reader where the places stop and the error begins:
    // places 5 and 9 with the error "x" end the line as "2 5 9 x".
    for (long long place : o.inputPlaces) {
        out << " " << place;
    }
    out << " " << error << "\n";
    return out.str();
}

size_t outcomeRoom(const Run &run)
{
    size_t room = 2 * kLineCap;
    struct stat info {};
    if (run.typedInput && !run.stdinFile.empty() && stat(run.stdinFile.c_str(), &info) == 0) {
        // A place is a long long, at most 20 characters with its sign, and a space, which fits in
        // 24 bytes. An input of 10 bytes adds 24 * 11 = 264. If stat fails, the base room is all
        // that is returned.
        room += 24 * (static_cast<size_t>(info.st_size) + 1);
    }
    return room;
}

// Places are appended to o->inputPlaces, so *o should be fresh. After false it may be partly
// filled and should not be used.
bool readOutcome(const std::string &line, Outcome *o)
{
    if (!startsWith(line, "outcome ")) {
        return false;
    }
    std::istringstream in(line.substr(8));
    in >> o->started >> o->exitStatus >> o->signal >> o->timedOut >> o->cpuTimeUsedUp >>
        o->outputCapped >> o->fileSizeSignal >> o->fileAtSizeLimit >> o->peakMemory >>
        o->allocationFailed >> o->processesAtEnd >> o->hasInput >> o->inputOffset >> o->inputSize >>
        o->seconds >> o->waitingForInput >> o->waitingKnown >> o->cpuSeconds >> o->cutShort >>
        o->memoryCounted;
    size_t places = 0;
    in >> places;
    // Testing the stream as well ends the loop at the first missing number, however large the
    // count claims to be.
    for (size_t i = 0; i < places && in; i++) {
        long long place = 0;
        in >> place;
        o->inputPlaces.push_back(place);
    }
    // The numbers are checked before the error is read, because an empty error makes the getline
    // below fail without the line being wrong; o->error then keeps the value it had.
    if (!in) {
        return false;
    }
    std::getline(in >> std::ws, o->error);
    return true;
}

} // namespace sandbox::detail
