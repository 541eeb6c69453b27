// iconv in the page: emscripten's C library has no GBK, so the sources
// built into the page's source tools (web/source_tools.cpp) get their iconv
// from page_iconv.js, which converts with the page's GBK table (the one its
// terminal uses). Included before each of those sources (-include).
#ifndef COURSE_PAGE_ICONV_H
#define COURSE_PAGE_ICONV_H

#include <iconv.h>

#ifdef __cplusplus
extern "C" {
#endif
iconv_t page_iconv_open(const char *to, const char *from);
size_t page_iconv(iconv_t converter, char **in, size_t *inLeft, char **out, size_t *outLeft);
int page_iconv_close(iconv_t converter);
#ifdef __cplusplus
}
#endif

#define iconv_open page_iconv_open
#define iconv page_iconv
#define iconv_close page_iconv_close

#endif
