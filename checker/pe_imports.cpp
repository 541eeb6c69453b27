/*
 * Walks the headers of a PE image held in memory, from the MZ header through the COFF and optional
 * headers to the import directory, and collects the functions taken from each DLL. Reads go
 * through Image, whose accessors return false past the end. The tables refer to each other by RVA,
 * so the section table is read before any RVA is followed, and fileOffset turns each one into a
 * position in the file. A failed step ends the parse through fail, and DLLs collected before it
 * stay in the list, so callers must go by the return value. importsFunction then searches a
 * finished list.
 */
#include "pe_imports.h"

#include <cstdint>

namespace selfcheck {

namespace {

// The file's bytes, read only through checked accessors: an offset past the
// end fails instead of reading beyond the buffer.
class Image {
  public:
    explicit Image(const std::string &bytes) : bytes_(bytes)
    {
    }

    bool u16(uint64_t offset, uint32_t *value) const
    {
        return little(offset, 2, value);
    }
    bool u32(uint64_t offset, uint32_t *value) const
    {
        return little(offset, 4, value);
    }
    bool u64(uint64_t offset, uint64_t *value) const
    {
        uint32_t low = 0, high = 0;
        if (!little(offset, 4, &low) || !little(offset + 4, 4, &high)) {
            return false;
        }
        *value = (static_cast<uint64_t>(high) << 32) | low;
        return true;
    }
    // A NUL-terminated name of at most kPeMaxName bytes.
    bool name(uint64_t offset, std::string *out) const
    {
        // On failure *out can hold the part of the name read so far.
        out->clear();
        for (uint64_t at = offset; at < bytes_.size(); at++) {
            char c = bytes_[static_cast<size_t>(at)];
            if (c == '\0') {
                return true;
            }
            // Tested after the NUL, so a name of exactly 512 bytes followed by its NUL passes,
            // while a 513th byte fails.
            if (out->size() >= kPeMaxName) {
                return false;
            }
            *out += c;
        }
        // The bytes ran out before a NUL, or the offset was already past the end.
        return false;
    }
    uint64_t size() const
    {
        return bytes_.size();
    }

  private:
    // Puts the bytes together lowest first, whatever the host's byte order: 4D 5A gives 0x5A4D.
    // The width can be at most 4, as the result has 32 bits, and *value is untouched on failure.
    bool little(uint64_t offset, unsigned width, uint32_t *value) const
    {
        // Subtracting after the first test cannot wrap; computing offset + width could, for an
        // offset near the top of 64 bits.
        if (offset > bytes_.size() || bytes_.size() - offset < width) {
            return false;
        }
        uint32_t result = 0;
        for (unsigned i = 0; i < width; i++) {
            result |= static_cast<uint32_t>(
                          static_cast<unsigned char>(bytes_[static_cast<size_t>(offset) + i]))
                      << (8 * i);
        }
        *value = result;
        return true;
    }

    // A reference, not a copy: the string must outlive the Image.
    const std::string &bytes_;
};

struct Section {
    uint32_t address = 0; // its RVA
    uint32_t rawSize = 0; // bytes of it stored in the file
    uint32_t rawOffset = 0;
};

// The file offset of an RVA: inside the part of a section that the file
// holds.
bool fileOffset(const std::vector<Section> &sections, uint64_t size, uint32_t rva, uint64_t *offset)
{
    // A section at 0x1000 with 0x200 raw bytes stored at 0x400 maps RVA 0x1010 to 0x410, but does
    // not hold 0x1200. The first section that holds the RVA decides.
    for (const Section &section : sections) {
        // Held in 64 bits so that address plus size cannot wrap.
        uint64_t start = section.address;
        uint64_t end = start + section.rawSize;
        if (rva >= start && rva < end) {
            uint64_t at = static_cast<uint64_t>(section.rawOffset) + (rva - start);
            // The section table may claim bytes that the file does not have.
            if (at >= size) {
                return false;
            }
            *offset = at;
            return true;
        }
    }
    return false;
}

// The result is false in every case, so a caller can report and return in one statement; why may
// be null.
bool fail(std::string *why, const char *what)
{
    if (why != nullptr) {
        *why = what;
    }
    return false;
}

} // namespace

bool readPeImports(const std::string &bytes, std::vector<PeImport> *imports, std::string *why)
{
    imports->clear();
    Image image(bytes);
    uint32_t magic = 0, peOffset = 0;
    if (!image.u16(0, &magic) || magic != 0x5A4D || !image.u32(0x3C, &peOffset)) {
        return fail(why, "no MZ header");
    }
    uint32_t signature = 0;
    if (!image.u32(peOffset, &signature) || signature != 0x00004550) {
        return fail(why, "no PE signature");
    }
    // Widened before adding: peOffset can be any 32-bit value, and the sums built on it must not
    // wrap back into the file.
    uint64_t coff = static_cast<uint64_t>(peOffset) + 4;
    uint32_t sectionCount = 0, optionalSize = 0;
    if (!image.u16(coff + 2, &sectionCount) || !image.u16(coff + 16, &optionalSize)) {
        return fail(why, "truncated COFF header");
    }
    uint64_t optional = coff + 20;
    uint32_t optionalMagic = 0;
    if (!image.u16(optional, &optionalMagic) ||
        (optionalMagic != 0x10B && optionalMagic != 0x20B)) {
        return fail(why, "unknown optional header");
    }
    bool wide = optionalMagic == 0x20B; // PE32+: 64-bit lookup entries
    uint64_t directoryCountAt = optional + (wide ? 108 : 92);
    uint64_t directories = optional + (wide ? 112 : 96);
    uint32_t directoryCount = 0;
    if (!image.u32(directoryCountAt, &directoryCount)) {
        return fail(why, "truncated optional header");
    }
    // The import directory is entry 1; it must lie inside the optional
    // header the file declares.
    if (directoryCount < 2 || directories + 16 > optional + optionalSize) {
        return true; // no import directory: imports nothing
    }
    // A directory entry is an RVA and a size of four bytes each, so entry 1 starts at 8. The size
    // is not used: the all-zero descriptor ends the list.
    uint32_t importRva = 0;
    if (!image.u32(directories + 8, &importRva)) {
        return fail(why, "truncated data directory");
    }
    if (importRva == 0) {
        return true;
    }
    std::vector<Section> sections;
    // The sections follow the optional header at its declared size, not at the end of the fields
    // read here.
    uint64_t table = optional + optionalSize;
    if (sectionCount > 96) { // the PE format's own limit
        return fail(why, "too many sections");
    }
    for (uint32_t i = 0; i < sectionCount; i++) {
        uint64_t entry = table + static_cast<uint64_t>(i) * 40;
        Section section;
        if (!image.u32(entry + 12, &section.address) || !image.u32(entry + 16, &section.rawSize) ||
            !image.u32(entry + 20, &section.rawOffset)) {
            return fail(why, "truncated section table");
        }
        sections.push_back(section);
    }
    uint64_t descriptor = 0;
    if (!fileOffset(sections, image.size(), importRva, &descriptor)) {
        return fail(why, "import directory outside the file");
    }
    size_t functions = 0;
    // The end is looked for before the limit, so 256 DLLs and their closing entry still pass.
    for (size_t index = 0;; index++) {
        uint64_t at = descriptor + static_cast<uint64_t>(index) * 20;
        uint32_t lookupRva = 0, nameRva = 0, addressRva = 0;
        if (!image.u32(at, &lookupRva) || !image.u32(at + 12, &nameRva) ||
            !image.u32(at + 16, &addressRva)) {
            return fail(why, "import directory without its end");
        }
        if (nameRva == 0 && addressRva == 0 && lookupRva == 0) {
            return true; // the all-zero entry that ends the directory
        }
        if (index >= kPeMaxDlls) {
            return fail(why, "too many DLLs");
        }
        PeImport import;
        uint64_t nameAt = 0;
        if (!fileOffset(sections, image.size(), nameRva, &nameAt) ||
            !image.name(nameAt, &import.dll)) {
            return fail(why, "bad DLL name");
        }
        // The lookup table names the functions; without one, the address
        // table holds the same entries in the file.
        uint32_t thunks = lookupRva != 0 ? lookupRva : addressRva;
        uint64_t thunk = 0;
        if (!fileOffset(sections, image.size(), thunks, &thunk)) {
            return fail(why, "lookup table outside the file");
        }
        // The table's RVA is translated once, and the steps after that are taken in the file
        // itself.
        for (uint64_t step = wide ? 8 : 4;; thunk += step) {
            uint64_t entry = 0;
            uint32_t narrow = 0;
            if (wide ? !image.u64(thunk, &entry) : !image.u32(thunk, &narrow)) {
                return fail(why, "lookup table without its end");
            }
            if (!wide) {
                entry = narrow;
            }
            if (entry == 0) {
                break;
            }
            // The count runs on across DLLs, which bounds the work for the whole file and not just
            // for one table.
            if (++functions > kPeMaxFunctions) {
                return fail(why, "too many functions");
            }
            // The top bit marks an import by ordinal, with the number in the low 16 bits:
            // 0x80000010 in a PE32 file becomes "#16".
            uint64_t ordinalFlag = wide ? (1ULL << 63) : (1ULL << 31);
            if ((entry & ordinalFlag) != 0) {
                import.functions.push_back("#" + std::to_string(entry & 0xFFFF));
                continue;
            }
            uint64_t hintName = 0;
            std::string function;
            // Without the flag the entry is an RVA, so its upper half must be zero before the cast
            // drops it. It leads to a two-byte hint, and the name starts after that.
            if ((entry >> 32) != 0 ||
                !fileOffset(sections, image.size(), static_cast<uint32_t>(entry), &hintName) ||
                !image.name(hintName + 2, &function)) {
                return fail(why, "bad function name");
            }
            import.functions.push_back(function);
        }
        imports->push_back(import);
    }
}

// Only the DLL's name is lowered, and only in ASCII: "MSVCRT.dll" matches the prefix "msvcrt", but
// a prefix with capitals matches nothing. The function must match exactly, case included.
bool importsFunction(const std::vector<PeImport> &imports, const std::string &function,
                     const std::vector<std::string> &dllPrefixes)
{
    for (const PeImport &import : imports) {
        std::string dll;
        for (char c : import.dll) {
            dll += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        bool fromThere = false;
        for (const std::string &prefix : dllPrefixes) {
            // A DLL name shorter than the prefix compares as different, and an empty prefix
            // matches every DLL.
            fromThere = fromThere || dll.compare(0, prefix.size(), prefix) == 0;
        }
        if (!fromThere) {
            continue;
        }
        for (const std::string &name : import.functions) {
            if (name == function) {
                return true;
            }
        }
    }
    return false;
}

} // namespace selfcheck
