// Prints the facts of every program, one program a line, topic by topic:
//
//   NAME TOPIC [reads-console] [changes] [file:NAME | text-file:NAME]...
//
// The build writes this list to programs.txt for the scripts and the web
// tests, which thus take the programs from their case files.
#include "cases/cases.h"

#include <cstdio>

int main()
{
    for (const cases::Program &program : cases::programs()) {
        std::string line = program.name + " " + program.topic;
        if (program.readsConsole) {
            line += " reads-console";
        }
        if (program.changesFromRunToRun) {
            line += " changes";
        }
        for (const cases::DataFile &file : program.files) {
            line += (file.text ? " text-file:" : " file:") + file.name;
        }
        printf("%s\n", line.c_str());
    }
    return 0;
}
