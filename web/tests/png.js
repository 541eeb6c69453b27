// Just enough of PNG to look at Chromium's screenshots: 8-bit RGB or RGBA,
// not interlaced.
'use strict';
const zlib = require('node:zlib');

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function decodePng(file) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) {
        throw new Error('a PNG this reader does not know');
      }
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const predicted = [0, left, up, (left + up) >> 1, paeth(left, up, corner)][filter];
      pixels[y * stride + x] = (value + predicted) & 0xff;
    }
  }
  const count = width * height;
  const colour = (i) => (pixels[i * channels] << 16) | (pixels[i * channels + 1] << 8) | pixels[i * channels + 2];
  return {
    width,
    height,
    // The share of pixels that differ from the commonest colour.
    differing() {
      const seen = new Map();
      for (let i = 0; i < count; i++) {
        seen.set(colour(i), (seen.get(colour(i)) || 0) + 1);
      }
      return 1 - Math.max(...seen.values()) / count;
    },
    // The share of pixels brighter than mid grey.
    bright() {
      let lit = 0;
      for (let i = 0; i < count; i++) {
        const c = colour(i);
        if (((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff) > 3 * 128) {
          lit++;
        }
      }
      return lit / count;
    },
    // The share of pixels whose brightness (0 to 255) differs from the
    // commonest colour's by more than by.
    contrasting(by) {
      const seen = new Map();
      for (let i = 0; i < count; i++) {
        seen.set(colour(i), (seen.get(colour(i)) || 0) + 1);
      }
      const common = [...seen.entries()].sort((a, b) => b[1] - a[1])[0][0];
      const brightness = (c) => (((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff)) / 3;
      let differing = 0;
      for (let i = 0; i < count; i++) {
        if (Math.abs(brightness(colour(i)) - brightness(common)) > by) {
          differing++;
        }
      }
      return differing / count;
    },
  };
}

module.exports = { decodePng };
