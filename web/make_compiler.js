// Writes the compiler of the page (site/compiler/), from the npm package
// @yowasp/clang (Clang and LLD built for WebAssembly, with the WASI
// sysroot), as classic scripts: a page opened from the disk can load
// nothing else, and starts no worker from a file.
//
//   node make_compiler.js PACKAGE_DIR SITE_DIR INCLUDE_ROOT FILE...
//
// - compiler/clang.js: the package's bundle (an ES module) made into the
//   body of one function, courseClang(files), which the page's compiler
//   worker runs; files names the package's wasm files and its sysroot,
//   handed to the worker as bytes instead of being fetched.
// - compiler/NAME.js, one per wasm file of the package and one for the
//   sysroot: the bytes gzipped, in base64, in courseCompilerParts[NAME].
// - The sysroot is the package's, without what no course program needs
//   (other targets' intrinsics and wrappers, C++03 headers, C++ modules,
//   shared libraries) and with the headers the programs include: each FILE
//   under INCLUDE_ROOT (the course's own headers, with their literals in
//   GBK) and bits/stdc++.h (sysroot/bits/stdc++.h here) go into
//   include/course/, which the page puts on the include path.
// - compiler/LICENSE.txt: the licences of what is in it.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [packageDir, siteDir, includeRoot, ...headers] = process.argv.slice(2);
const gen = path.join(packageDir, 'gen');
const out = path.join(siteDir, 'compiler');
fs.mkdirSync(out, { recursive: true });

function fail(message) {
  console.error(`make_compiler: ${message}`);
  process.exit(1);
}

// ---- The bundle as a classic script ----------------------------------------

let bundle = fs.readFileSync(path.join(gen, 'bundle.js'), 'utf8');
const wasmFiles = [...bundle.matchAll(/new URL\("\.\/([\w.]+\.wasm)", import\.meta\.url\)/g)].map((m) => m[1]);
if (wasmFiles.length === 0 || !bundle.includes('new URL("./llvm-resources.tar", import.meta.url)')) {
  fail('the bundle of @yowasp/clang no longer names its files as this script expects');
}
function replaceOnce(pattern, replacement) {
  const before = bundle;
  bundle = bundle.replace(pattern, replacement);
  if (bundle === before) {
    fail(`the bundle of @yowasp/clang has no ${pattern}`);
  }
}
// Its files come from the parameter, by name.
bundle = bundle.replace(/new URL\("\.\/([\w.-]+)", import\.meta\.url\)/g, '"$1"');
replaceOnce(
  'var fetch_default = fetch2;',
  'var fetch_default = function (name) {\n' +
    '  var type = /\\.wasm$/.test(name) ? "application/wasm" : "application/octet-stream";\n' +
    '  return Promise.resolve(new Response(files[name], { headers: { "content-type": type } }));\n' +
    '};',
);
// Left only in a branch for node, where no file is fetched by URL.
bundle = bundle.replace(/new URL\(`\.\/\$\{name\}`, import\.meta\.url\)/g, 'name');
const exported = bundle.match(/\nexport \{([^}]*)\};\s*$/);
if (exported === null) {
  fail('the bundle of @yowasp/clang ends without its exports');
}
bundle = bundle.slice(0, exported.index) + `\nreturn {${exported[1]}};\n`;
if (/import\.meta|^\s*(import|export)\s/m.test(bundle)) {
  fail('the bundle of @yowasp/clang still has module syntax');
}
fs.writeFileSync(
  path.join(out, 'clang.js'),
  '// @yowasp/clang (see LICENSE.txt), as the body of one function for the\n' +
    "// page's compiler worker: files holds its wasm files and its sysroot.\n" +
    'function courseClang(files) {\n' +
    bundle +
    '}\n',
);

// ---- The sysroot -------------------------------------------------------------

// Entries of a tar file: each header (512 bytes) and its data.
function tarEntries(buffer) {
  const entries = [];
  let at = 0;
  while (at + 512 <= buffer.length && buffer[at] !== 0) {
    const header = buffer.subarray(at, at + 512);
    const name = header.subarray(0, 100).toString('latin1').replace(/\0.*$/s, '');
    const size = parseInt(header.subarray(124, 136).toString('latin1').replace(/\0.*$/s, '').trim() || '0', 8);
    const padded = Math.ceil(size / 512) * 512;
    entries.push({ name, header, data: buffer.subarray(at + 512, at + 512 + padded) });
    at += 512 + padded;
  }
  return entries;
}

function tarHeader(name, size, directory) {
  const header = Buffer.alloc(512);
  header.write(name, 0, 100, 'latin1');
  header.write(directory ? '0000755\0' : '0000644\0', 100, 'latin1');
  header.write('0000000\0', 108, 'latin1');
  header.write('0000000\0', 116, 'latin1');
  header.write(size.toString(8).padStart(11, '0') + '\0', 124, 'latin1');
  header.write('00000000000\0', 136, 'latin1');
  header.write(directory ? '5' : '0', 156, 'latin1');
  header.write('ustar\0' + '00', 257, 'latin1');
  header.fill(' ', 148, 156);
  let sum = 0;
  for (const byte of header) {
    sum += byte;
  }
  header.write(sum.toString(8).padStart(6, '0') + '\0 ', 148, 'latin1');
  return header;
}

const unused = [
  /^share\//,
  /^include\/c\+\+\/v1\/__cxx03(\/|$)/,
  /^include\/(sanitizer|ppc_wrappers|cuda_wrappers|openmp_wrappers|hlsl|llvm_offload_wrappers|profile|llvm_libc_wrappers|orc|xray|fuzzer)(\/|$)/,
  /^include\/[^/]*(intrin|opencl|hexagon|altivec|hvx|vecintrin)[^/]*\.h$/,
  /^include\/(arm_|riscv_|__clang_cuda|__clang_hip|hlsl|velintrin|lasx|lsx|msa|s390|cuda_|ptrauth)[^/]*\.h$/,
  /^lib\/.*\.so$/,
  /^lib\/.*(experimental|profile|printscan|modules\.json)/,
];
const tar = fs.readFileSync(path.join(gen, 'llvm-resources.tar'));
const kept = [];
for (const entry of tarEntries(tar)) {
  if (!unused.some((pattern) => pattern.test(entry.name))) {
    kept.push(entry.header, entry.data);
  }
}
function addFile(name, data) {
  kept.push(tarHeader(name, data.length, false), data, Buffer.alloc((512 - (data.length % 512)) % 512));
}
kept.push(tarHeader('include/course', 0, true));
const directories = new Set();
for (const file of headers) {
  const folder = path.dirname(file);
  if (folder !== '.' && !directories.has(folder)) {
    directories.add(folder);
    kept.push(tarHeader(`include/course/${folder}`, 0, true));
  }
  addFile(`include/course/${file}`, fs.readFileSync(path.join(includeRoot, file)));
}
kept.push(tarHeader('include/course/bits', 0, true));
addFile('include/course/bits/stdc++.h', fs.readFileSync(path.join(__dirname, 'sysroot', 'bits', 'stdc++.h')));
kept.push(Buffer.alloc(1024));

// ---- The parts, in base64 ------------------------------------------------------

// Gzipped first: base64 hides the bytes' repetitions from the gzip of a
// server, and the page's parser reads a quarter of the text.
function writePart(name, bytes) {
  const packed = zlib.gzipSync(bytes, { level: 9 }).toString('base64');
  fs.writeFileSync(path.join(out, `${name}.js`), `courseCompilerParts[${JSON.stringify(name)}] = "${packed}";\n`);
}
const parts = [];
for (const file of wasmFiles) {
  writePart(file, fs.readFileSync(path.join(gen, file)));
  parts.push(file);
}
writePart('llvm-resources.tar', Buffer.concat(kept));
parts.push('llvm-resources.tar');
fs.writeFileSync(path.join(out, 'parts.js'), `var courseCompilerPartNames = ${JSON.stringify(parts)};\n`);

// ---- Licences ----------------------------------------------------------------

const meta = JSON.parse(fs.readFileSync(path.join(packageDir, 'package.json'), 'utf8'));
fs.writeFileSync(
  path.join(out, 'LICENSE.txt'),
  `The compiler of this page is ${meta.name} ${meta.version} (${meta.homepage}):\n` +
    'Clang, LLD and the WASI sysroot (wasi-libc, libc++, libc++abi, compiler-rt)\n' +
    'of the LLVM project, built for WebAssembly by the YoWASP project.\n\n' +
    fs.readFileSync(path.join(__dirname, 'sysroot', 'LICENSES.txt'), 'utf8'),
);
