// iconv between UTF-8 and GBK for the page's source tools (see
// page_iconv.h), with Module.gbk: {encode(text) -> Uint8Array or null,
// decode(bytes) -> text} of the page's GBK table. Converters: 1 is UTF-8 to
// GBK, 2 is GBK to UTF-8. A conversion goes one character at a time, and
// stops, as iconv does, with EILSEQ at a character the target lacks or a
// byte sequence the source does not know, EINVAL at a character cut off at
// the end, and E2BIG when the output is full.
mergeInto(LibraryManager.library, {
  page_iconv_open: function (to, from) {
    var names = [UTF8ToString(to).toUpperCase(), UTF8ToString(from).toUpperCase()];
    var utf8 = function (name) {
      return name === 'UTF-8' || name === 'UTF8';
    };
    var gbk = function (name) {
      return name === 'GBK' || name === 'CP936' || name === 'GB18030';
    };
    if (gbk(names[0]) && utf8(names[1])) {
      return 1;
    }
    if (utf8(names[0]) && gbk(names[1])) {
      return 2;
    }
    setErrNo({{{ cDefine('EINVAL') }}});
    return -1;
  },
  page_iconv_open__deps: ['$setErrNo'],
  page_iconv__deps: ['$setErrNo'],
  page_iconv: function (converter, inPointer, inLeft, outPointer, outLeft) {
    if (inPointer === 0 || HEAPU32[inPointer >> 2] === 0) {
      return 0; // a reset: no state is kept between characters
    }
    var at = HEAPU32[inPointer >> 2];
    var left = HEAPU32[inLeft >> 2];
    var to = HEAPU32[outPointer >> 2];
    var room = HEAPU32[outLeft >> 2];
    var result = 0;
    while (left > 0) {
      var lead = HEAPU8[at];
      var length;
      if (converter === 1) {
        length = lead < 0x80 ? 1 : lead >= 0xc2 && lead < 0xe0 ? 2 : lead >= 0xe0 && lead < 0xf0 ? 3 : lead >= 0xf0 && lead < 0xf5 ? 4 : 0;
      } else {
        length = lead < 0x80 ? 1 : lead >= 0x81 && lead <= 0xfe ? 2 : 0;
      }
      if (length === 0) {
        result = {{{ cDefine('EILSEQ') }}};
        break;
      }
      if (length > left) {
        result = {{{ cDefine('EINVAL') }}};
        break;
      }
      var bytes = HEAPU8.slice(at, at + length);
      var converted;
      if (converter === 1) {
        var text = new TextDecoder('utf-8', { fatal: true });
        try {
          converted = Module['gbk'].encode(text.decode(bytes));
        } catch (e) {
          converted = null;
        }
      } else if (length === 1) {
        converted = bytes;
      } else {
        var character = Module['gbk'].decode(bytes);
        converted = character.length === 1 && character !== '\ufffd' ? new TextEncoder().encode(character) : null;
      }
      if (converted === null) {
        result = {{{ cDefine('EILSEQ') }}};
        break;
      }
      if (converted.length > room) {
        result = {{{ cDefine('E2BIG') }}};
        break;
      }
      HEAPU8.set(converted, to);
      to += converted.length;
      room -= converted.length;
      at += length;
      left -= length;
    }
    HEAPU32[inPointer >> 2] = at;
    HEAPU32[inLeft >> 2] = left;
    HEAPU32[outPointer >> 2] = to;
    HEAPU32[outLeft >> 2] = room;
    if (result !== 0) {
      setErrNo(result);
      return -1;
    }
    return 0;
  },
  page_iconv_close: function (converter) {
    return 0;
  },
});
