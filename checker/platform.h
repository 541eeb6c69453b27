// The few things the self-check needs from the system besides running a
// program: temporary folders, paths and files.
#ifndef SELFCHECK_PLATFORM_H
#define SELFCHECK_PLATFORM_H

#include <string>

namespace selfcheck {

// The system the checker was built for.
#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// Reads a regular file, at most `cap` bytes of it; *whole (when given)
// tells whether the file ended within them. A link is not followed, and a
// FIFO or a device is not opened for reading (it could block or never
// end): false for them, as for a file that cannot be read.
const size_t kReadCap = size_t(64) << 20;
bool readFile(const std::string &path, std::string *bytes, size_t cap = kReadCap,
              bool *whole = nullptr);
// Writes the file, making the folders on its way.
bool writeFile(const std::string &path, const std::string &bytes);
// The same through a new file that then takes the old one's place: a write
// that fails (a full disk) leaves the old file, or none, never a part.
bool replaceFile(const std::string &path, const std::string &bytes);
// Makes the folder and those on its way, as mkdir -p does; true when the
// folder is there afterwards.
bool makeFolders(const std::string &path);
bool isRegularFile(const std::string &path);
bool isFolder(const std::string &path); // a link to a folder counts
// What a folder entry is, its link not followed.
enum class EntryKind { missing, file, folder, link, other };
EntryKind entryKind(const std::string &path);
std::string absolutePath(const std::string &path);
// A new empty folder under the temporary folder, or "" when none can be made.
std::string makeTemporaryFolder();
void removeFolder(const std::string &path);
// True when running under Wine rather than on Windows itself.
bool underWine();
// The folder separator of the host.
char separator();

} // namespace selfcheck

#endif
