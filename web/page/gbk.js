// GBK (code page 936), the programs' encoding, in the page. The browser
// decodes GBK itself; it only encodes UTF-8, so typed text is encoded with
// a table made by decoding every two-byte GBK code once.
'use strict';

// courseGbk is a function of its own so that the page's compiler worker
// can take its text.
function courseGbk() {
  var table = null;

  function buildTable() {
    table = new Map();
    var decoder = new TextDecoder('gbk');
    var pair = new Uint8Array(2);
    for (var lead = 0x81; lead <= 0xfe; lead++) {
      for (var trail = 0x40; trail <= 0xfe; trail++) {
        if (trail === 0x7f) {
          continue;
        }
        pair[0] = lead;
        pair[1] = trail;
        var character = decoder.decode(pair);
        if (character.length === 1 && character !== '\ufffd' && !table.has(character)) {
          table.set(character, [lead, trail]);
        }
      }
    }
  }

  // The GBK bytes of text, or null when a character has none; the first
  // such character is then in encode.missing.
  function encode(text) {
    if (table === null) {
      buildTable();
    }
    var bytes = [];
    for (var character of text) {
      var code = character.codePointAt(0);
      if (code < 0x80) {
        bytes.push(code);
        continue;
      }
      var pair = table.get(character);
      if (pair === undefined) {
        encode.missing = character;
        return null;
      }
      bytes.push(pair[0], pair[1]);
    }
    return new Uint8Array(bytes);
  }

  // A decoder for one stream of output: a character split between two
  // writes is put together again.
  function streamDecoder() {
    var decoder = new TextDecoder('gbk');
    return {
      decode: function (bytes) {
        return decoder.decode(bytes, { stream: true });
      },
      end: function () {
        return decoder.decode();
      },
    };
  }

  function decode(bytes) {
    return new TextDecoder('gbk').decode(bytes);
  }

  return { encode: encode, decode: decode, streamDecoder: streamDecoder };
}

var Gbk = courseGbk();
