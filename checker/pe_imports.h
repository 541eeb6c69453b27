// The import table of a Windows program (.exe, PE32 or PE32+): which
// functions it takes from which DLLs. The file is a student's, so it is
// untrusted: every offset, size and count is checked against the bytes
// given and bounded, and a malformed file gives an error, never a read
// outside the buffer.
#ifndef SELFCHECK_PE_IMPORTS_H
#define SELFCHECK_PE_IMPORTS_H

#include <string>
#include <vector>

namespace selfcheck {

struct PeImport {
    std::string dll;                    // as the file names it, e.g. "msvcrt.dll"
    std::vector<std::string> functions; // by name; one imported by ordinal is "#N"
};

// The most the parser takes from one file: more DLLs or functions than this
// is taken as a malformed file.
inline constexpr size_t kPeMaxDlls = 256;
inline constexpr size_t kPeMaxFunctions = 16384; // over all DLLs
inline constexpr size_t kPeMaxName = 512;        // bytes of one name

// Reads the import directory of the program in `bytes` (the whole file).
// False when it is not a PE image or its import table is malformed; *why
// then says what is wrong (English, for tests and logs).
bool readPeImports(const std::string &bytes, std::vector<PeImport> *imports, std::string *why);

// True when the program imports `function` from a DLL whose name, in lower
// case, starts with one of the prefixes (e.g. "msvcrt", "ucrtbase").
bool importsFunction(const std::vector<PeImport> &imports, const std::string &function,
                     const std::vector<std::string> &dllPrefixes);

} // namespace selfcheck

#endif
