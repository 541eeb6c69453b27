/*
 * Keeps the reports of a class check on disk, each in a file named by a hash of what the result
 * depends on. The constructor gathers what all submissions share (checker, compilers, time limit,
 * settings, the teacher's files) into common_, and key adds the submission's own program, kind and
 * source. Load and store both go through key, so a changed input leads to another name and an old
 * entry is simply no longer found. Such entries age out: load renews an entry's modification time,
 * and the constructor removes those left unused too long.
 */
#include "class_cache.h"

#include "causes.h"
#include "report_wire.h"
#include "platform.h"
#include "text.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace selfcheck {

namespace {

// Starts every entry. Load refuses a file that begins otherwise, so a new text here turns all
// older entries into misses.
const char *const cacheMagic = "selfcheck-class-cache 1\n";
const size_t entryBytes = size_t(8) << 20; // a report kept at most
const size_t teacherFileBytes = size_t(16) << 20;

// Rotates to the right. n must be from 1 to 31, since shifting a 32-bit value by 32 is undefined;
// the calls here use 2 to 25.
uint32_t rotate(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

const std::array<uint32_t, 64> rounds = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The compiler found first on PATH, as its identity.
std::string compilerIdentity(const char *name)
{
    for (const std::string &file : pathCandidates(name)) {
        std::string identity = fileIdentity(file);
        if (!identity.empty()) {
            return identity;
        }
    }
    // The absence goes into the key as well, so installing the compiler later makes new keys.
    return std::string("no ") + name;
}

// The checker's own program: its bytes' hash.
std::string checkerIdentity()
{
    std::string self = ownProgram();
    std::string bytes;
    bool whole = false;
    // Empty means the program could not be read whole; the constructor then leaves the cache off,
    // because entries of different checkers could not be told apart.
    if (self.empty() || !readFile(self, &bytes, size_t(512) << 20, &whole) || !whole) {
        return "";
    }
    return sha256Hex(bytes);
}

// The names and bytes of a teacher's folder, its folders to depth 2.
void addFolder(const std::string &folder, int depth, std::string *into)
{
    // The path goes in beside the hash, so renaming or moving a file changes every key even when
    // its bytes stay the same.
    for (const auto &[name, kind] : folderEntries(folder)) {
        std::string path = folder + separator() + name;
        if (kind == EntryKind::folder && depth < 2) {
            addFolder(path, depth + 1, into);
        } else if (kind == EntryKind::file) {
            std::string bytes;
            readFile(absolutePath(path), &bytes, teacherFileBytes);
            *into += path + "\n" + sha256Hex(bytes) + "\n";
        }
    }
}

std::string cacheFolder()
{
    std::string base = userCacheFolder();
    return base.empty() ? "" : base + separator() + "selfcheck" + separator() + "class";
}

// A result that may differ on the next run: a check that failed itself,
// or a case stopped by its time limit on a machine that may have been busy.
bool worthKeeping(const Report &report)
{
    // A build that failed is kept like other results. Only the texts tell a failure of the check
    // itself apart, so these phrases must match the messages where they are made.
    if (!report.built) {
        return report.buildOutput.find("self-check error") == std::string::npos &&
               report.buildOutput.find("cannot make a temporary folder") == std::string::npos;
    }
    for (const CaseRun &run : report.runs) {
        if (run.verdict.cause == causeTimeoutRunning ||
            run.verdict.cause == causeTimeoutWaitingInput) {
            return false;
        }
    }
    return true;
}

// An entry not used for this long is removed when a class check starts: a
// new checker, compiler or case file makes every key new, and the old
// entries would stay for ever.
const long long unusedSeconds = 30LL * 24 * 60 * 60;

bool isEntryName(const std::string &name)
{
    // The form sha256Hex gives: eight words of eight lower-case digits.
    return name.size() == 64 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Removes the entries not used for unusedSeconds; nothing else the folder
// holds is touched (a file being written under another name, say).
void removeUnused(const std::string &folder)
{
    long long now = static_cast<long long>(time(nullptr));
    for (const FolderEntry &entry : listFolder(folder)) {
        std::string path = folder + separator() + entry.name;
        if (entry.kind != EntryKind::file || !isEntryName(entry.name)) {
            continue;
        }
        long long changed = modifiedTime(path);
        // A time of zero or less is not taken as an age, and the file stays. At exactly 30 days
        // (2592000 seconds) an entry still stays; one second more removes it.
        if (changed > 0 && now - changed > unusedSeconds) {
            removeFile(path);
        }
    }
}

} // namespace

std::string sha256Hex(const std::string &bytes)
{
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string data = bytes;
    // The length is taken before the padding, which it must not count.
    uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    data += '\x80';
    // Leaves room for the eight length bytes at the end of a block. A text of 3 bytes grows to 4
    // with the 0x80, then to 56, and 64 with the length; one of 56 bytes no longer fits and
    // becomes two blocks, 128 bytes.
    while (data.size() % 64 != 56) {
        data += '\0';
    }
    for (int i = 7; i >= 0; i--) {
        data += static_cast<char>((bits >> (i * 8)) & 0xFF);
    }
    for (size_t chunk = 0; chunk < data.size(); chunk += 64) {
        std::array<uint32_t, 64> w{};
        for (size_t i = 0; i < 16; i++) {
            // Unsigned, since a plain char may be signed and a byte from 0x80 up would then fill
            // the higher bits of the word.
            const unsigned char *p =
                reinterpret_cast<const unsigned char *>(data.data() + chunk + i * 4);
            w[i] = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        }
        for (size_t i = 16; i < 64; i++) {
            uint32_t s0 = rotate(w[i - 15], 7) ^ rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = rotate(w[i - 2], 17) ^ rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::array<uint32_t, 8> v = h;
        for (size_t i = 0; i < 64; i++) {
            uint32_t s1 = rotate(v[4], 6) ^ rotate(v[4], 11) ^ rotate(v[4], 25);
            uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
            uint32_t t1 = v[7] + s1 + choose + rounds[i] + w[i];
            uint32_t s0 = rotate(v[0], 2) ^ rotate(v[0], 13) ^ rotate(v[0], 22);
            uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            uint32_t t2 = s0 + majority;
            // The new array is built whole from the old values before it is assigned, so no
            // element sees another's update.
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (size_t i = 0; i < 8; i++) {
            h[i] += v[i];
        }
    }
    std::string hex;
    for (uint32_t word : h) {
        // Eight digits and the closing null; %08x keeps leading zeros, without which the name
        // would be shorter than isEntryName accepts.
        char part[9];
        snprintf(part, sizeof part, "%08x", word);
        hex += part;
    }
    return hex;
}

ClassCache::ClassCache(bool enabled, const std::string &classFolder, const std::string &cases,
                       const std::string &exercises, int timeLimit)
{
    if (!enabled) {
        return;
    }
    std::string folder = cacheFolder();
    std::string checker = checkerIdentity();
    // Never inside the class folder, whose files the students gave: its
    // path is looked at before the folder is made, and after.
    std::string inside = absolutePath(classFolder) + separator();
    // The separator at both ends keeps a neighbour apart: "/t/class2/" does not start with
    // "/t/class/", while the class folder itself counts as inside.
    auto within = [&inside](const std::string &path) {
        return (path + separator()).compare(0, inside.size(), inside) == 0;
    };
    // The order matters: makeFolders runs only once the first look at the path has passed. folder_
    // is set after all the tests, so an early return leaves it unset.
    if (folder.empty() || checker.empty() || within(folder) || !makeFolders(folder) ||
        within(absolutePath(folder))) {
        return;
    }
    folder_ = folder;
    removeUnused(folder_);
    common_ = "checker " + checker + "\ng++ " + compilerIdentity("g++") + "\ngcc " +
              compilerIdentity("gcc") + "\ntime " + std::to_string(timeLimit) + "\n";
    // A setting that is unset and one that is empty give the same key.
    for (const char *setting : {"SELFCHECK_NO_SANDBOX", "SELFCHECK_NO_CGROUP"}) {
        const char *value = getenv(setting);
        common_ += std::string(setting) + "=" + (value == nullptr ? "" : value) + "\n";
    }
    if (!cases.empty()) {
        common_ += "cases\n";
        addFolder(cases, 0, &common_);
    }
    if (!exercises.empty()) {
        common_ += "exercises\n";
        addFolder(exercises, 0, &common_);
    }
}

std::string ClassCache::key(const Submission &submission) const
{
    std::string source;
    bool whole = false;
    // No key for a source that is unreadable or over 1 MB; load takes the empty name as a miss,
    // and store writes nothing.
    if (!readFile(absolutePath(submission.file), &source, size_t(1) << 20, &whole) || !whole) {
        return "";
    }
    // The file's name too: a .c file is built as C.
    std::string kind = endsWithNoCase(submission.file, ".c")     ? "c"
                       : endsWithNoCase(submission.file, ".exe") ? "exe"
                                                                 : "cpp";
    return sha256Hex(common_ + "program " + submission.program + "\nkind " + kind + "\nsource " +
                     sha256Hex(source) + "\n");
}

bool ClassCache::load(Submission *submission) const
{
    if (!usable()) {
        return false;
    }
    std::string name = key(*submission);
    std::string bytes;
    bool whole = false;
    // The cap adds the magic's length because store measures the report without it.
    if (name.empty() ||
        !readFile(folder_ + separator() + name, &bytes, entryBytes + strlen(cacheMagic), &whole) ||
        !whole || bytes.compare(0, strlen(cacheMagic), cacheMagic) != 0) {
        return false;
    }
    // Decoded into a report of its own, so a damaged entry leaves the submission's report as it
    // was.
    Report report;
    if (!decodeReport(bytes.substr(strlen(cacheMagic)), submission->rows, &report)) {
        return false;
    }
    submission->report = report;
    // Used now: kept for another unusedSeconds.
    setModifiedTime(folder_ + separator() + name, static_cast<long long>(time(nullptr)));
    return true;
}

void ClassCache::store(const Submission &submission) const
{
    if (!usable() || !worthKeeping(submission.report)) {
        return;
    }
    std::string name = key(submission);
    std::string bytes = encodeReport(submission.report, submission.rows);
    // A report over the limit is left out without a message, and the submission is a miss again
    // next time.
    if (!name.empty() && bytes.size() <= entryBytes) {
        replaceFile(folder_ + separator() + name, cacheMagic + bytes);
    }
}

} // namespace selfcheck
