// A zip file read safely and in bounded memory: its central directory is
// checked whole when it is opened, and an entry is inflated (zlib) only
// when it is read, one at a time.
//
// open() refuses the whole zip, with one line naming the entry, for a name
// outside the folder (an absolute name, a drive, a ".." part), a link or a
// device, a name that is neither UTF-8 nor GBK or has control bytes, a
// name given twice, more entries than the limit, and declared sizes beyond
// the limits (per entry and in all). read() refuses an encrypted entry, an
// unknown compression method, and an entry whose data is damaged (a bad
// header, data beyond its place, a CRC that does not match) or inflates to
// more than it declared or than the limits allow, which stops the
// inflation there (a zip bomb).
//
// Names: UTF-8 when the entry's UTF-8 flag is set (general purpose bit
// 11); without it, UTF-8 when they are well-formed UTF-8, else GBK, as
// Chinese Windows writes them. Backslashes are taken as folder separators.
// ZIP64 and split zips are refused.
#ifndef SELFCHECK_ZIP_READER_H
#define SELFCHECK_ZIP_READER_H

#include <cstdio>
#include <string>
#include <vector>

namespace selfcheck {

struct ZipLimits {
    unsigned long long archiveBytes = 256ULL << 20; // the zip file itself
    size_t entries = 4096;
    unsigned long long entryBytes = 64ULL << 20;  // one entry inflated
    unsigned long long totalBytes = 256ULL << 20; // all entries inflated
};

struct ZipEntry {
    std::string name; // UTF-8, "/" between folders, a folder's ends in "/"
    bool folder = false;
    bool encrypted = false;
    unsigned method = 0;                             // 0 stored, 8 deflated
    unsigned long long size = 0, compressedSize = 0; // as declared
    unsigned long crc = 0;
    unsigned long long headerOffset = 0;
    // The time it was last changed, as the zip records it (MS-DOS's local
    // date and time, to two seconds), in seconds since 1970; 0 when none.
    long long modified = 0;
};

class ZipReader {
  public:
    ZipReader() = default;
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;
    ~ZipReader();

    // Reads and checks the central directory; false with one line (GBK).
    // shown is how the zip is named in that line.
    bool open(const std::string &path, const std::string &shown, const ZipLimits &limits,
              std::string *problem);
    const std::vector<ZipEntry> &entries() const
    {
        return entries_;
    }
    // The entry's bytes, checked against its CRC; false with one line.
    bool read(const ZipEntry &entry, std::string *bytes, std::string *problem);

    // How an entry's name is shown in the lines (GBK, controls visible).
    std::string shownEntry(const ZipEntry &entry) const;

  private:
    std::FILE *file_ = nullptr;
    std::string shown_;
    ZipLimits limits_;
    unsigned long long directoryOffset_ = 0;
    unsigned long long inflated_ = 0; // bytes read out so far
    std::vector<ZipEntry> entries_;
};

// True for a file that starts as a zip does ("PK\3\4", or an empty zip's
// "PK\5\6").
bool looksLikeZip(const std::string &path);

} // namespace selfcheck

#endif
