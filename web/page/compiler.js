// The compiler of the page: Clang and LLD for WebAssembly (@yowasp/clang,
// in compiler/, see make_compiler.js), loaded the first time a student
// edits a source or runs one, and kept in a Worker of its own for every
// later compile. It compiles a source as the course's build does, for the
// page's WASI runtime (worker.js): C++20, the course's headers and a
// bits/stdc++.h on the include path, the literals in GBK (the course's
// gbk_literals, in compiler/source_tools.js), no exceptions (the engine
// has no exception handling for it), an 8 MB stack, 512 MB of memory at
// most, and fflush exported for the reads of standard input. It needs JSPI (WebAssembly.Suspending)
// to run what it compiles: Chromium 137 and later.
'use strict';

var CourseCompiler = (function () {
  // ---- Inside the worker ----------------------------------------------------

  function compilerMain() {
    var gbk = courseGbk();
    var clang = null;
    var tools = null;
    var options = [
      '-std=c++20',
      '-O1',
      '-fno-exceptions',
      '-fno-color-diagnostics',
      '-I/usr/include/course',
      '-Wl,-z,stack-size=8388608',
      // The memory a program may take, as the self-check's limit: beyond
      // it malloc fails and new ends the program.
      '-Wl,--max-memory=536870912',
      '-Wl,--export=fflush',
    ];

    // A text function of the source tools, on UTF-8 strings.
    function call(name, texts) {
      var pointers = texts.map(function (text) {
        var length = tools.lengthBytesUTF8(text) + 1;
        var pointer = tools._malloc(length);
        tools.stringToUTF8(text, pointer, length);
        return pointer;
      });
      var result = tools.UTF8ToString(tools['_' + name].apply(null, pointers));
      pointers.forEach(function (pointer) {
        tools._free(pointer);
      });
      return result;
    }

    // Clang on one file; resolves to {ok, files, messages}.
    function clangOn(args, file, text) {
      var chunks = [];
      function collect(bytes) {
        if (bytes !== null) {
          chunks.push(new Uint8Array(bytes));
        }
      }
      var files = {};
      files[file] = text;
      function messages() {
        var whole = new Uint8Array(
          chunks.reduce(function (sum, chunk) {
            return sum + chunk.length;
          }, 0),
        );
        var at = 0;
        chunks.forEach(function (chunk) {
          whole.set(chunk, at);
          at += chunk.length;
        });
        return new TextDecoder().decode(whole);
      }
      return Promise.resolve()
        .then(function () {
          return clang.runClang(['clang++'].concat(args), files, {
            stdout: collect,
            stderr: collect,
            fetchProgress: function () {},
            decodeASCII: false,
          });
        })
        .then(
          function (out) {
            return { ok: true, files: out, messages: messages() };
          },
          function (error) {
            if (!(error instanceof clang.Exit)) {
              throw error;
            }
            return { ok: false, files: null, messages: messages() };
          },
        );
    }

    function compile(message) {
      var file = message.file;
      // The self-check builds as ./selfcheck does, without optimization.
      var flags = message.optimize ? options : options.map(function (flag) {
        return flag === '-O1' ? '-O0' : flag;
      });
      var warnings = call('course_warnings', [message.source]).split('\n').filter(function (line) {
        return line !== '';
      });
      var literals = call('course_literals', [file, message.source]);
      var rewritten = literals[0] === '1' ? literals.slice(1) : null;
      // The messages shown are those of the source as written: the copy with
      // its literals in GBK holds octal escapes where the student wrote
      // Chinese.
      function asWritten(fallback) {
        return clangOn(flags.concat(['-fsyntax-only', file]), file, message.source).then(function (result) {
          return { ok: false, messages: result.ok ? fallback : result.messages, warnings: warnings };
        });
      }
      if (rewritten === null) {
        return asWritten(literals.slice(1) + '\n');
      }
      return clangOn(flags.concat([file, '-o', 'program.wasm']), file, rewritten).then(function (result) {
        if (!result.ok) {
          return asWritten(result.messages);
        }
        return { ok: true, wasm: result.files['program.wasm'], messages: result.messages, warnings: warnings };
      });
    }

    onmessage = function (event) {
      var message = event.data;
      if (message.type === 'init') {
        clang = courseClang(message.parts);
        // The wasm modules compiled and the sysroot unpacked, once.
        Promise.all([
          clang.runLLVM(null, {}, { fetchProgress: function () {} }),
          courseSourceTools({ gbk: gbk }),
        ]).then(function (done) {
          tools = done[1];
          postMessage({ type: 'ready' });
        });
      } else if (message.type === 'compile') {
        compile(message).then(
          function (result) {
            result.type = 'compiled';
            result.id = message.id;
            postMessage(result, result.wasm ? [result.wasm.buffer] : []);
          },
          function (error) {
            postMessage({ type: 'compiled', id: message.id, ok: false, messages: String(error), warnings: [] });
          },
        );
      }
    };
  }

  // ---- In the page ------------------------------------------------------------

  // JSPI runs a compiled program's reads of standard input.
  var supported = typeof WebAssembly === 'object' && typeof WebAssembly.Suspending === 'function' &&
    typeof WebAssembly.promising === 'function';

  function script(src) {
    return new Promise(function (resolve, reject) {
      var element = document.createElement('script');
      element.src = src;
      element.onload = function () {
        element.remove();
        resolve();
      };
      element.onerror = function () {
        element.remove();
        reject(new Error(src + ' 没能载入'));
      };
      document.head.appendChild(element);
    });
  }

  function fromBase64(text) {
    if (typeof Uint8Array.fromBase64 === 'function') {
      return Uint8Array.fromBase64(text);
    }
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) {
      bytes[i] = binary.charCodeAt(i);
    }
    return bytes;
  }

  var worker = null; // a promise of the ready worker
  var waiting = new Map(); // compile id -> resolve
  var nextId = 1;
  var timeLimit = 120000;

  // Loads the compiler, once; progress(done, total) as its parts arrive.
  function load(progress) {
    if (worker !== null) {
      return worker;
    }
    window.courseCompilerParts = {};
    worker = script('compiler/parts.js')
      .then(function () {
        var names = window.courseCompilerPartNames;
        var done = 0;
        progress(done, names.length + 2);
        var scripts = names
          .map(function (name) {
            return 'compiler/' + name + '.js';
          })
          .concat(['compiler/clang.js', 'compiler/source_tools.js']);
        return Promise.all(
          scripts.map(function (src) {
            return script(src).then(function () {
              progress(++done, scripts.length);
            });
          }),
        ).then(function () {
          return names;
        });
      })
      .then(function (names) {
        // Each part is gzipped (make_compiler.js).
        return Promise.all(
          names.map(function (name) {
            var packed = new Blob([fromBase64(window.courseCompilerParts[name])]);
            var stream = packed.stream().pipeThrough(new DecompressionStream('gzip'));
            return new Response(stream).arrayBuffer();
          }),
        ).then(function (buffers) {
          return { names: names, buffers: buffers };
        });
      })
      .then(function (unpacked) {
        var parts = {};
        unpacked.names.forEach(function (name, i) {
          parts[name] = new Uint8Array(unpacked.buffers[i]);
        });
        var transfer = unpacked.buffers;
        window.courseCompilerParts = {};
        var text =
          '"use strict";\nvar _scriptDir;\n' +
          courseGbk.toString() +
          '\n' +
          window.courseClang.toString() +
          '\nvar courseSourceTools = ' +
          window.courseSourceTools.toString() +
          ';\n(' +
          compilerMain.toString() +
          ')();\n';
        var url = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
        var started = new Worker(url);
        return new Promise(function (resolve, reject) {
          started.onmessage = function (event) {
            var message = event.data;
            if (message.type === 'ready') {
              resolve(started);
            } else if (message.type === 'compiled' && waiting.has(message.id)) {
              waiting.get(message.id)(message);
              waiting.delete(message.id);
            }
          };
          started.onerror = function (event) {
            reject(new Error(event.message));
          };
          started.postMessage({ type: 'init', parts: parts }, transfer);
        });
      });
    worker.catch(function () {
      worker = null; // tried again next time
    });
    return worker;
  }

  // Compiles a source (UTF-8 text) named file (loops/month_grid.cpp), with
  // -O1, or as ./selfcheck builds it (-O0) when unoptimized is true.
  // Resolves to {ok, wasm (Uint8Array, when ok), messages (the compiler's
  // text), warnings (the self-check's lines on the source)}.
  function compile(file, source, progress, unoptimized) {
    return load(progress).then(function (ready) {
      var id = nextId++;
      return new Promise(function (resolve) {
        var timer = setTimeout(function () {
          // A compile that never ends: its worker goes, a new one is
          // loaded for the next compile.
          waiting.delete(id);
          ready.terminate();
          worker = null;
          resolve({ ok: false, messages: '（编译超过了 ' + timeLimit / 1000 + ' 秒，被停止）\n', warnings: [] });
        }, timeLimit);
        waiting.set(id, function (result) {
          clearTimeout(timer);
          resolve(result);
        });
        ready.postMessage({
          type: 'compile',
          id: id,
          file: file.replace(/^.*\//, ''),
          source: source,
          optimize: unoptimized !== true,
        });
      });
    });
  }

  // What a source uses that the page's compiler cannot give it: notes in
  // Chinese, one a line (comments and literals left out).
  function unsupported(source) {
    var code = source
      .replace(/\/\*[\s\S]*?\*\//g, ' ')
      .replace(/\/\/[^\n]*/g, ' ')
      .replace(/"(\\.|[^"\\\n])*"|'(\\.|[^'\\\n])*'/g, '""');
    var notes = [];
    if (/\b(try|catch|throw)\b/.test(code)) {
      notes.push('这一页上的编译器不支持异常（try、catch、throw）：用到它们的程序在这里编译不了，在自己电脑上用 g++ 可以。');
    }
    if (/#\s*include\s*<(thread|mutex|condition_variable|future|pthread\.h|semaphore|barrier|latch)>|\bstd::(thread|async|mutex)\b|\bpthread_create\b/.test(code)) {
      notes.push('这一页上的程序只有一个线程（不支持 std::thread、pthread 等）：用到线程的程序在这里编译不了，在自己电脑上用 g++ 可以。');
    }
    if (/#\s*include\s*<conio\.h>|\b_?getch\s*\(/.test(code)) {
      notes.push('这一页上没有 conio.h 和 getch()（它们只有 Windows 有）：用到它们的程序在这里编译不了。');
    }
    return notes;
  }

  return { supported: supported, load: load, compile: compile, unsupported: unsupported };
})();
