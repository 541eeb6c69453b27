/*
 * Reads a zip from its end backwards: the end record gives the place of the central directory, the
 * directory becomes a list of entries, and an entry's data is fetched later by its header offset.
 * open() must succeed before read(), since it sets the file handle, the limits and the directory
 * offset that read() takes as the upper bound for entry data. Names pass through decodeName,
 * nameFault and normalName in that order. Sizes are held to the limits twice: as declared in
 * open(), and as really produced in read(), which also keeps a running total across calls.
 */
#include "zip_reader.h"

#include "platform.h"
#include "text.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <set>

namespace selfcheck {

namespace {

// The signatures are the four bytes in file order read low byte first by le32: 'P' 'K' 5 6 (50 4b
// 05 06) becomes 0x06054b50.
const unsigned long kEndSignature = 0x06054b50;
const unsigned long kCentralSignature = 0x02014b50;
const unsigned long kLocalSignature = 0x04034b50;
// The central directory read at once: 4096 entries of long names fit.
const unsigned long long kDirectoryCap = 16ULL << 20;
const size_t kChunk = size_t(64) << 10;

// MS-DOS's date and time of a zip entry, a local time, in seconds since 1970.
long long dosTime(unsigned date, unsigned time)
{
    // The date packs the years since 1980 above bit 9, the month in 4 bits and the day in 5, while
    // tm_year counts from 1900 and tm_mon from 0. For 0x5A21: 0x5A21 >> 9 is 45, so tm_year is 125
    // (2025); the month field is 1, so tm_mon is 0; the day is 1: January 1st, 2025.
    std::tm local{};
    local.tm_year = static_cast<int>(80 + (date >> 9));
    local.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
    local.tm_mday = static_cast<int>(date & 31);
    local.tm_hour = static_cast<int>(time >> 11);
    local.tm_min = static_cast<int>((time >> 5) & 63);
    // Five bits cannot hold 60 seconds, so the field counts pairs of seconds: 29 means 58.
    local.tm_sec = static_cast<int>((time & 31) * 2);
    // A negative value makes mktime work out itself whether summer time held on that date.
    local.tm_isdst = -1;
    std::time_t seconds = std::mktime(&local);
    return seconds == static_cast<std::time_t>(-1) ? 0 : static_cast<long long>(seconds);
}

// The caller must have checked that at + 1 lies inside bytes. The step through unsigned char
// matters: a plain char of 0x80 or more may be negative, and its sign bits would spill over the
// other byte.
unsigned le16(const std::string &bytes, size_t at)
{
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

unsigned long le32(const std::string &bytes, size_t at)
{
    return static_cast<unsigned long>(le16(bytes, at)) |
           static_cast<unsigned long>(le16(bytes, at + 2)) << 16;
}

// The buffer is allocated at full size before anything is read, so a count taken from the file has
// to be bounded by the caller first. A short read counts as failure.
bool readAt(std::FILE *file, unsigned long long offset, size_t count, std::string *bytes)
{
    bytes->assign(count, '\0');
    return seekFile(file, offset) && std::fread(bytes->data(), 1, count, file) == count;
}

// Rounds up, so that a size just over a limit does not read the same as the limit: 256 MB and one
// byte is shown as 257 MB.
std::string megabytes(unsigned long long bytes)
{
    return std::to_string((bytes + (1ULL << 20) - 1) >> 20) + " MB";
}

// The entry's name as UTF-8 with "/" between its parts; false when it has
// no reading.
bool decodeName(const std::string &raw, bool utf8Flag, std::string *name)
{
    // Plain ASCII needs its own test, as isMultibyteUtf8 is false for it. A name flagged as UTF-8
    // that is not well formed is refused without trying GBK.
    bool ascii = std::all_of(raw.begin(), raw.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || isMultibyteUtf8(raw)) {
        *name = raw;
    } else if (utf8Flag || !gbkToUtf8(raw, name)) {
        return false;
    }
    // Done only after the conversion: the second byte of a GBK character can itself be 0x5C, the
    // backslash, and replacing it in the raw bytes would break the character. In UTF-8 that byte
    // stands for nothing else.
    std::replace(name->begin(), name->end(), '\\', '/');
    return true;
}

// Why the (decoded) name cannot be unpacked into a folder, or "".
std::string nameFault(const std::string &name)
{
    if (name.empty()) {
        return "没有名字";
    }
    if (std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        return "名字里有控制字符";
    }
    // A colon is refused anywhere in the name, not just after a drive letter. Backslashes are
    // already "/" here, so a leading one is caught as well.
    if (name[0] == '/' || name.find(':') != std::string::npos) {
        return "是绝对路径，在文件夹外面";
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        std::string part = name.substr(start, end == std::string::npos ? end : end - start);
        // Whole parts are compared, so "a/../b" is refused while "a..b" and "..." pass.
        if (part == "..") {
            return "有“..”，在文件夹外面";
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return "";
}

// "a/./b//c" as "a/b/c" (a folder's "/" at the end kept).
std::string normalName(const std::string &name)
{
    // Empty and "." parts are dropped and the others joined again. ".." is not resolved here,
    // which is why nameFault has to run first.
    std::string out;
    size_t start = 0;
    while (start < name.size()) {
        size_t end = name.find('/', start);
        std::string part = name.substr(start, end == std::string::npos ? end : end - start);
        if (!part.empty() && part != ".") {
            out += (out.empty() ? "" : "/") + part;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // The last "/" returns only if some part was left: "a//b/" gives "a/b/", but "./" gives an
    // empty name, which open() skips.
    return out + (!name.empty() && name.back() == '/' && !out.empty() ? "/" : "");
}

} // namespace

ZipReader::~ZipReader()
{
    // Also closes the file after an open() that failed later on, as its error returns leave file_
    // open.
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

std::string ZipReader::shownEntry(const ZipEntry &entry) const
{
    // Controls are made visible while the name is still UTF-8, the form in which visibleControls
    // knows the C1 controls. Newlines are escaped too, so that a message stays on one line.
    return gbkOf(visibleControls(entry.name, false));
}

bool ZipReader::open(const std::string &path, const std::string &shown, const ZipLimits &limits,
                     std::string *problem)
{
    shown_ = shown;
    limits_ = limits;
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        *problem = shown + "：无法读取";
        return false;
    }
    unsigned long long size = fileLength(file_);
    if (size > limits.archiveBytes) {
        *problem = shown + "：文件太大（" + megabytes(size) + "，zip 最多 " +
                   megabytes(limits.archiveBytes) + "）";
        return false;
    }
    // The end record: 22 bytes and a comment of at most 64 KB, at the end.
    size_t tail = static_cast<size_t>(std::min<unsigned long long>(size, 22 + 0xFFFF));
    std::string end;
    // The size test comes first: with fewer than 22 bytes, tail - 22 below would wrap around.
    if (size < 22 || !readAt(file_, size - tail, tail, &end)) {
        *problem = shown + "：不是 zip 文件，或者已经损坏（没有找到目录）";
        return false;
    }
    size_t at = std::string::npos;
    // Searches backwards from the last place where 22 bytes still fit; for a tail of exactly 22
    // only i = 0 is tried. A match also needs its comment to fit in the tail, which rules out many
    // chance occurrences of the signature.
    for (size_t i = tail - 22 + 1; i-- > 0;) {
        if (le32(end, i) == kEndSignature && i + 22 + le16(end, i + 20) <= tail) {
            at = i;
            break;
        }
    }
    if (at == std::string::npos) {
        *problem = shown + "：不是 zip 文件，或者已经损坏（没有找到目录）";
        return false;
    }
    unsigned count = le16(end, at + 10);
    unsigned long directorySize = le32(end, at + 12);
    unsigned long directoryOffset = le32(end, at + 16);
    // Both disk numbers must be 0 and the entries on this disk must equal the total, otherwise
    // parts of the directory lie in another volume.
    if (le16(end, at + 4) != 0 || le16(end, at + 6) != 0 || le16(end, at + 8) != count) {
        *problem = shown + "：是分卷的 zip，不能读";
        return false;
    }
    // ZIP64 puts all ones in a field whose real value is stored elsewhere, so these values cannot
    // be used as counts or offsets.
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        *problem = shown + "：是 ZIP64 格式，不能读";
        return false;
    }
    if (count > limits.entries) {
        *problem = shown + "：条目太多（" + std::to_string(count) + " 个，最多 " +
                   std::to_string(limits.entries) + " 个）";
        return false;
    }
    // Turns the position within the tail into one in the file. With size 100000 and no comment,
    // tail is 65557 and at is 65535, giving 34443 + 65535 = 99978, which is size - 22. The sum
    // below is widened because unsigned long may have only 32 bits.
    unsigned long long endOffset = size - tail + at;
    if (directoryOffset + static_cast<unsigned long long>(directorySize) > endOffset ||
        directorySize > kDirectoryCap) {
        *problem = shown + "：已经损坏（目录不在它的位置上）";
        return false;
    }
    directoryOffset_ = directoryOffset;
    std::string directory;
    if (!readAt(file_, directoryOffset, directorySize, &directory)) {
        *problem = shown + "：无法读取目录";
        return false;
    }
    size_t offset = 0;
    unsigned long long declared = 0;
    std::set<std::string> names;
    for (unsigned i = 0; i < count; i++) {
        // The fixed 46 bytes must be there before a field is read; the three lengths found in them
        // are then checked again before the name is cut out.
        if (offset + 46 > directory.size() || le32(directory, offset) != kCentralSignature) {
            *problem = shown + "：已经损坏（目录的第 " + std::to_string(i + 1) + " 项不对）";
            return false;
        }
        unsigned madeBy = le16(directory, offset + 4);
        unsigned flags = le16(directory, offset + 8);
        size_t nameLength = le16(directory, offset + 28);
        size_t extraLength = le16(directory, offset + 30);
        size_t commentLength = le16(directory, offset + 32);
        if (offset + 46 + nameLength + extraLength + commentLength > directory.size()) {
            *problem = shown + "：已经损坏（目录的第 " + std::to_string(i + 1) + " 项不对）";
            return false;
        }
        std::string raw = directory.substr(offset + 46, nameLength);
        ZipEntry entry;
        entry.method = le16(directory, offset + 10);
        entry.crc = le32(directory, offset + 16);
        entry.modified = dosTime(le16(directory, offset + 14), le16(directory, offset + 12));
        entry.compressedSize = le32(directory, offset + 20);
        entry.size = le32(directory, offset + 24);
        entry.headerOffset = le32(directory, offset + 42);
        // Only recorded here: a zip with an encrypted entry still opens, and read() refuses that
        // entry alone.
        entry.encrypted = (flags & 0x41) != 0;
        unsigned long external = le32(directory, offset + 38);
        // Moved on before the checks below, so that the `continue` for an empty name still reaches
        // the next record.
        offset += 46 + nameLength + extraLength + commentLength;
        std::string decoded;
        if (!decodeName(raw, (flags & 0x800) != 0, &decoded)) {
            *problem = shown + "：条目 " + gbkOf(visibleControls(hexBytes(raw), false)) +
                       "：名字既不是 UTF-8 也不是 GBK";
            return false;
        }
        // Holds the name as decoded for the moment, so that a message about it shows what the zip
        // says and not the normalised form.
        entry.name = decoded;
        std::string fault = nameFault(decoded);
        if (!fault.empty()) {
            *problem = shown + "：条目 " + shownEntry(entry) + "：" + fault;
            return false;
        }
        entry.name = normalName(decoded);
        entry.folder = !entry.name.empty() && entry.name.back() == '/';
        // Unix's file type in the upper half of the external attributes.
        unsigned long type = (external >> 16) & 0170000;
        // The type bits mean something only when the high byte of madeBy is 3, Unix. A type of 0
        // was not recorded and is accepted by the next test.
        if ((madeBy >> 8) == 3 && type == 0120000) {
            *problem = shown + "：条目 " + shownEntry(entry) + "：是链接，不能解压";
            return false;
        }
        if ((madeBy >> 8) == 3 && type != 0 && type != 0100000 && type != 0040000) {
            *problem = shown + "：条目 " + shownEntry(entry) + "：不是普通文件，不能解压";
            return false;
        }
        if (entry.name.empty()) {
            continue; // "./" alone
        }
        // Compares normalised names, so "a/./b" and "a/b" count as the same entry.
        if (!names.insert(entry.name).second) {
            *problem = shown + "：条目 " + shownEntry(entry) + "：名字重复了";
            return false;
        }
        if (entry.size > limits.entryBytes) {
            *problem = shown + "：条目 " + shownEntry(entry) + "：解压后有 " +
                       megabytes(entry.size) + "，每个文件最多 " + megabytes(limits.entryBytes);
            return false;
        }
        declared += entry.size;
        if (declared > limits.totalBytes) {
            *problem = shown + "：解压后共有 " + megabytes(declared) + " 以上，最多 " +
                       megabytes(limits.totalBytes);
            return false;
        }
        entries_.push_back(entry);
    }
    return true;
}

bool ZipReader::read(const ZipEntry &entry, std::string *bytes, std::string *problem)
{
    std::string where = shown_ + "：条目 " + shownEntry(entry) + "：";
    bytes->clear();
    if (entry.encrypted) {
        *problem = where + "加密了，不能解压";
        return false;
    }
    if (entry.method != 0 && entry.method != 8) {
        *problem = where + "压缩方法 " + std::to_string(entry.method) +
                   " 不能解压（只能读存储和 deflate）";
        return false;
    }
    std::string local;
    // Of the local header only the signature and two lengths are used. Sizes and CRC come from the
    // central directory, since a zip written as a stream may leave them zero here.
    if (entry.headerOffset + 30 > directoryOffset_ ||
        !readAt(file_, entry.headerOffset, 30, &local) || le32(local, 0) != kLocalSignature) {
        *problem = where + "已经损坏（找不到它的数据）";
        return false;
    }
    // The extra field's length is read from the local header because it may differ from the
    // directory's. A header at 0 with a 5-byte name and 28 extra bytes puts the data at 30 + 5 +
    // 28 = 63.
    unsigned long long start = entry.headerOffset + 30 + le16(local, 26) + le16(local, 28);
    if (start + entry.compressedSize > directoryOffset_ || !seekFile(file_, start)) {
        *problem = where + "已经损坏（数据不在它的位置上）";
        return false;
    }
    // The real size is checked as it grows, against what the entry
    // declared and the limits: a bomb stops within a chunk of them.
    unsigned long long most = std::min(entry.size, limits_.entryBytes);
    std::string bomb = where + "解压后比它声明的 " + std::to_string(entry.size) +
                       " 字节多（zip 炸弹？），不能解压";
    z_stream stream{};
    // Negative window bits select raw deflate, as zip entries carry no zlib header or checksum.
    // From here on, a return for method 8 has to call inflateEnd first.
    if (entry.method == 8 && inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        *problem = where + "无法解压";
        return false;
    }
    std::string in(kChunk, '\0');
    std::string out(kChunk, '\0');
    unsigned long long left = entry.compressedSize;
    // Stored data has no end mark, so it counts as ended from the start; deflated data must reach
    // Z_STREAM_END.
    bool ended = entry.method == 0;
    bool damaged = false;
    while (left > 0 && !damaged) {
        size_t step = static_cast<size_t>(std::min<unsigned long long>(left, kChunk));
        if (std::fread(in.data(), 1, step, file_) != step) {
            damaged = true;
            break;
        }
        left -= step;
        if (entry.method == 0) {
            // Tested before appending, so *bytes does not grow past `most`.
            if (bytes->size() + step > most) {
                *problem = bomb;
                return false;
            }
            bytes->append(in, 0, step);
            continue;
        }
        stream.next_in = reinterpret_cast<Bytef *>(in.data());
        stream.avail_in = static_cast<uInt>(step);
        while (stream.avail_in > 0 && !ended) {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            int status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) {
                damaged = true;
                break;
            }
            size_t made = out.size() - stream.avail_out;
            if (bytes->size() + made > most) {
                inflateEnd(&stream);
                bytes->clear();
                *problem = bomb;
                return false;
            }
            bytes->append(out, 0, made);
            ended = status == Z_STREAM_END;
        }
        // Input left over after the stream's end means compressedSize does not match the data,
        // which counts as damage.
        if (ended && stream.avail_in > 0) {
            damaged = true;
        }
    }
    if (entry.method == 8) {
        inflateEnd(&stream);
    }
    // The cast to uInt loses nothing: the size is at most entry.size, which open() read from a
    // 32-bit field.
    unsigned long crc =
        crc32(0L, reinterpret_cast<const Bytef *>(bytes->data()), static_cast<uInt>(bytes->size()));
    if (damaged || !ended || bytes->size() != entry.size || crc != entry.crc) {
        // Too much data was already refused above, so a different size at this point can only be a
        // smaller one.
        bool shorter = !damaged && ended && bytes->size() != entry.size;
        bytes->clear();
        *problem =
            where + (shorter ? "已经损坏（大小和声明的不同）" : "已经损坏（解压出错或校验和不对）");
        return false;
    }
    // Counts every successful read, including repeated ones of the same entry: with the default
    // limits a 64 MB entry can be read four times, and the fifth fails.
    inflated_ += bytes->size();
    if (inflated_ > limits_.totalBytes) {
        bytes->clear();
        *problem = shown_ + "：解压后超过 " + megabytes(limits_.totalBytes) + "，不能解压";
        return false;
    }
    return true;
}

bool looksLikeZip(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char head[4] = {};
    bool zip = std::fread(head, 1, 4, file) == 4 && head[0] == 'P' && head[1] == 'K' &&
               ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
    std::fclose(file);
    return zip;
}

} // namespace selfcheck
