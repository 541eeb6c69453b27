// What only a Windows program shows of a student's habits: the console
// functions it imports (getch, kbhit, system) and the compiler DLLs it
// needs, cmd's pause text in its output, and the way it ended (an
// exception code, or msvcrt's abort). selfcheck.exe reads them from every
// program it runs, built from a source or given as an .exe.
#ifndef SELFCHECK_EXE_HABITS_H
#define SELFCHECK_EXE_HABITS_H

#include "pe_imports.h"
#include "report.h"

#include <string>
#include <vector>

namespace selfcheck {

// Causes only a Windows program shows.
extern const char *const causeWaitsForKey; // waits-for-key: stopped waiting in getch()
extern const char *const causeSystemPause; // system-pause: cmd's pause text in the output
extern const char *const causeNotStarted;  // not-started: Windows refused to start it

// The hints of a program's imports, into `hints`.
void importHints(const std::vector<PeImport> &imports, SourceHints *hints);

// Reads the program file (at most maxBytes; a larger one is left unread)
// and sets the report's hints from its imports. False when it could not
// be read as a Windows program; the hints are then unchanged.
bool readProgramHabits(const std::string &file, Report *report, size_t maxBytes = 64u << 20);

// Seconds without processor use after which a run of this program is
// stopped as waiting for a key (0: never): only a program that imports
// getch waits for one, since its standard input is a file that never
// blocks, and cmd's pause reads that file too. Once a run has ended so,
// the rest are cut shorter.
double keyWaitSeconds(const SourceHints &hints, int waitsSoFar);
inline constexpr double kFirstKeyWait = 2.0;
inline constexpr double kLaterKeyWait = 0.5;

// True when the output holds the text of cmd's pause, in Chinese (GBK) or
// English, as Windows or Wine writes it.
bool hasPauseText(const std::string &output);

// After classify(): the causes that the program's habits explain better,
// on a Windows host: not-started for a file Windows refused to start,
// waits-for-key for a run stopped while waiting in
// getch(), crash for msvcrt's abort() (exit
// code 3 where the row expects another), system-pause for an output that differs by cmd's pause
// text.
void noteHabitCause(const Report &report, const CaseRun &run, Verdict *verdict);

// The name and the fix of the way a Windows program crashed (GBK): its
// exception code, or abort(); *why of an abort holds what the runtime said.
std::string windowsCrashName(const runner::Result &result);
std::string windowsCrashFix(const runner::Result &result, const SourceHints &hints);

// The why and the fix of the causes above (GBK); false for another cause.
bool habitExplanation(const Report &report, const CaseRun &run, std::string *why, std::string *fix);

// The lines the terminal shows before the cases, one a habit (GBK).
std::vector<std::string> habitLines(const Report &report);

} // namespace selfcheck

#endif
