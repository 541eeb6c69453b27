# Writes OUTPUT, a C++ source holding the project headers that students'
# programs include (FILES, relative to ROOT) byte for byte, so that the
# Windows self-check can compile a source without the project folder.
#   cmake -DROOT=... -DOUTPUT=... -DFILES=a;b -P embed_headers.cmake
set(rows "")
foreach(name IN LISTS FILES)
    file(READ ${ROOT}/${name} hex HEX)
    string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
    file(SIZE ${ROOT}/${name} size)
    string(APPEND rows "    {\"${name}\", \"${escaped}\", ${size}},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Generated from the project headers; do not edit.
#include \"embedded_headers.h\"

namespace selfcheck {

const EmbeddedFile embeddedHeaders[] = {
${rows}};
const size_t embeddedHeaderCount = sizeof embeddedHeaders / sizeof embeddedHeaders[0];

} // namespace selfcheck
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
