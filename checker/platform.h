// The few things the self-check needs from the system besides running a
// program: temporary folders, paths and files.
#ifndef SELFCHECK_PLATFORM_H
#define SELFCHECK_PLATFORM_H

#include <string>

namespace selfcheck {

bool readFile(const std::string &path, std::string *bytes);
// Writes the file, making the folders on its way.
bool writeFile(const std::string &path, const std::string &bytes);
// The same through a new file that then takes the old one's place: a write
// that fails (a full disk) leaves the old file, or none, never a part.
bool replaceFile(const std::string &path, const std::string &bytes);
// Makes the folder and those on its way, as mkdir -p does; true when the
// folder is there afterwards.
bool makeFolders(const std::string &path);
bool isRegularFile(const std::string &path);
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
