// The project headers a student's program may include (datafiles/student.h,
// common/...), kept inside the self-check for building without the project.
#ifndef SELFCHECK_EMBEDDED_HEADERS_H
#define SELFCHECK_EMBEDDED_HEADERS_H

#include <cstddef>

namespace selfcheck {

struct EmbeddedFile {
    const char *path; // relative to the project folder, with '/'
    const char *bytes;
    size_t size;
};

extern const EmbeddedFile embeddedHeaders[];
extern const size_t embeddedHeaderCount;

} // namespace selfcheck

#endif
