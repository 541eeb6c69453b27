// What runs inside the Worker of one run. A page opened from the disk can
// start no worker from a file, so the page makes one from a blob with the
// text of these functions. The program comes in the first message: a
// course program's factory (emscripten's) as text, or the wasm of a source
// compiled in the page (a WASI program, run by Wasi below). Every run has
// its own worker, which the page ends to stop the program; one is started
// ahead, so that a run need not wait for a worker to start.
//
// Messages from the page: {type: 'load', source} (the factory), {type:
// 'load', wasm} (bytes) or {type: 'load', module} (a WebAssembly.Module),
// {type: 'start', files: [[name, bytes, kind]...]} (kind 'directory' for a
// folder in the folder, only for a compiled program; else a file), then
// {type: 'input', bytes} for each typed line (an empty array is the end of
// input). To the page: {type: 'output', fd, bytes}, {type: 'waiting'} when
// a read finds nothing to take, and at the end {type: 'exit', status,
// files, memory, fileLimit} or {type: 'failed', message, files, memory,
// fileLimit}: files as given, memory the bytes of the program's memory
// (a compiled program's; 0 otherwise), fileLimit whether a write went past
// the size a file may have.
'use strict';

var CourseWorker = (function () {
  // Standard input: the typed lines the page has sent, as one stream of
  // bytes. A read takes as many bytes as it has room for and leaves the
  // rest for the next read, so no line is ever cut; an empty line from the
  // page is the end of input, which one read sees as 0 bytes.
  function StandardInput(onWaiting) {
    this.parts = []; // Uint8Arrays, the first one from this.offset on
    this.offset = 0;
    this.waiter = null;
    this.onWaiting = onWaiting;
  }

  StandardInput.prototype.push = function (bytes) {
    this.parts.push(bytes);
    if (this.waiter !== null) {
      var waiter = this.waiter;
      this.waiter = null;
      waiter();
    }
  };

  StandardInput.prototype.holds = function () {
    return this.parts.length > 0;
  };

  // Waits for the next part, then calls ready.
  StandardInput.prototype.wait = function (ready) {
    this.waiter = ready;
    this.onWaiting();
  };

  // Copies bytes into the buffers (Uint8Arrays) in turn; returns how many.
  StandardInput.prototype.readInto = function (buffers) {
    if (this.parts.length === 0) {
      return 0;
    }
    var part = this.parts[0];
    if (part.length === 0) {
      this.parts.shift(); // the end of input
      return 0;
    }
    var done = 0;
    for (var i = 0; i < buffers.length && this.parts.length > 0; i++) {
      var buffer = buffers[i];
      var count = Math.min(buffer.length, this.parts[0].length - this.offset);
      buffer.set(this.parts[0].subarray(this.offset, this.offset + count));
      done += count;
      this.offset += count;
      if (this.offset === this.parts[0].length) {
        this.parts.shift(); // one line per read, as a terminal gives it
        this.offset = 0;
        break;
      }
    }
    return done;
  };


  // WASI (preview 1) for a program compiled in the page: its arguments, the
  // clocks, random bytes, standard output and error to writeOutput,
  // standard input from the StandardInput (a read that finds nothing first
  // flushes standard output, so that a prompt shows, then waits: JSPI
  // suspends the program meanwhile), and the folder of the page as the
  // program's only directory, "/", which is also its working directory.
  // Files hold at most fileLimit bytes each (a write beyond is refused with
  // ENOSPC, and fileLimitHit set). An entry can be a folder, as a case of
  // the self-check places one where the program wants a file: opened to
  // write it is refused (EISDIR), opened to read it gives EISDIR at the
  // first read, as on Linux; nothing is ever in it.
  function Wasi(input, writeOutput) {
    this.input = input;
    this.writeOutput = writeOutput;
    this.fileLimitHit = false;
    this.files = new Map(); // name -> {data: Uint8Array, size} or {directory: true}
    this.open = new Map(); // descriptor -> {name} or {directory: true}
    this.open.set(3, { directory: true });
    this.nextFd = 4;
    this.instance = null;
  }

  Wasi.fileLimit = 64 * 1024 * 1024;

  // The exit of a program: proc_exit throws one.
  Wasi.Exit = function (status) {
    this.status = status;
  };

  Wasi.prototype.imports = function () {
    var self = this;
    var E = { badf: 8, exist: 20, inval: 28, isdir: 31, noent: 44, nospc: 51, nosys: 52, notdir: 54, spipe: 70 };
    function memory() {
      return self.instance.exports.memory.buffer;
    }
    function view() {
      return new DataView(memory());
    }
    function bytes() {
      return new Uint8Array(memory());
    }
    function text(pointer, length) {
      return new TextDecoder().decode(bytes().slice(pointer, pointer + length));
    }
    // The name of a file in the folder, or null for the folder itself;
    // undefined for a path elsewhere.
    function fileName(path) {
      var name = path.replace(/^(\.\/)+/, '').replace(/^\/+/, '');
      if (name === '' || name === '.') {
        return null;
      }
      return /\//.test(name) || name === '..' ? undefined : name;
    }
    function buffers(iovs, count) {
      var list = [];
      var v = view();
      for (var i = 0; i < count; i++) {
        var pointer = v.getUint32(iovs + i * 8, true);
        var length = v.getUint32(iovs + i * 8 + 4, true);
        list.push(new Uint8Array(memory(), pointer, length));
      }
      return list;
    }
    function fileStat(pointer, file) {
      var v = view();
      var folder = file === null || file.directory === true;
      for (var i = 0; i < 64; i += 8) {
        v.setBigUint64(pointer + i, 0n, true);
      }
      v.setUint8(pointer + 16, folder ? 3 : 4);
      v.setBigUint64(pointer + 24, 1n, true);
      v.setBigUint64(pointer + 32, BigInt(folder ? 0 : file.size), true);
    }
    function grow(file, size) {
      if (size > file.data.length) {
        var data = new Uint8Array(Math.max(size, 2 * file.data.length, 4096));
        data.set(file.data.subarray(0, file.size));
        file.data = data;
      }
    }
    function read(fd, iovs, count, readPointer) {
      if (fd === 0) {
        var deliver = function () {
          // The memory may have grown meanwhile.
          view().setUint32(readPointer, self.input.readInto(buffers(iovs, count)), true);
          return 0;
        };
        if (self.input.holds()) {
          return deliver();
        }
        self.instance.exports.fflush(0);
        return new Promise(function (resolve) {
          self.input.wait(function () {
            resolve(deliver());
          });
        });
      }
      var entry = self.open.get(fd);
      if (entry === undefined || fd < 3) {
        return E.badf;
      }
      if (entry.directory) {
        return E.isdir;
      }
      var file = self.files.get(entry.name);
      var done = 0;
      buffers(iovs, count).forEach(function (buffer) {
        var count = Math.max(0, Math.min(buffer.length, file.size - entry.position));
        buffer.set(file.data.subarray(entry.position, entry.position + count));
        entry.position += count;
        done += count;
      });
      view().setUint32(readPointer, done, true);
      return 0;
    }
    var calls = {
      args_sizes_get: function (count, size) {
        view().setUint32(count, 1, true);
        view().setUint32(size, 8, true);
        return 0;
      },
      args_get: function (argv, buffer) {
        view().setUint32(argv, buffer, true);
        bytes().set(new TextEncoder().encode('program\0'), buffer);
        return 0;
      },
      environ_sizes_get: function (count, size) {
        view().setUint32(count, 0, true);
        view().setUint32(size, 0, true);
        return 0;
      },
      environ_get: function () {
        return 0;
      },
      clock_res_get: function (id, pointer) {
        view().setBigUint64(pointer, 1000n, true);
        return 0;
      },
      clock_time_get: function (id, precision, pointer) {
        var now = id === 0 ? Date.now() * 1e6 : Math.round(performance.now() * 1e6);
        view().setBigUint64(pointer, BigInt(now), true);
        return 0;
      },
      random_get: function (pointer, length) {
        for (var at = 0; at < length; at += 65536) {
          crypto.getRandomValues(new Uint8Array(memory(), pointer + at, Math.min(65536, length - at)));
        }
        return 0;
      },
      proc_exit: function (status) {
        throw new Wasi.Exit(status);
      },
      sched_yield: function () {
        return 0;
      },
      fd_prestat_get: function (fd, pointer) {
        if (fd !== 3) {
          return E.badf;
        }
        view().setUint8(pointer, 0);
        view().setUint32(pointer + 4, 1, true);
        return 0;
      },
      fd_prestat_dir_name: function (fd, pointer, length) {
        if (fd !== 3) {
          return E.badf;
        }
        bytes()[pointer] = 0x2f;
        return 0;
      },
      fd_fdstat_get: function (fd, pointer) {
        var entry = self.open.get(fd);
        if (fd > 2 && entry === undefined) {
          return E.badf;
        }
        var v = view();
        // The standard streams are a terminal's: no seek, no tell.
        v.setUint8(pointer, fd <= 2 ? 2 : entry.directory ? 3 : 4);
        v.setUint16(pointer + 2, entry && entry.append ? 1 : 0, true);
        v.setBigUint64(pointer + 8, fd <= 2 ? ~0x24n & 0xffffffffffffffffn : 0xffffffffffffffffn, true);
        v.setBigUint64(pointer + 16, 0xffffffffffffffffn, true);
        return 0;
      },
      fd_fdstat_set_flags: function () {
        return 0;
      },
      fd_filestat_get: function (fd, pointer) {
        var entry = self.open.get(fd);
        if (fd <= 2) {
          view().setUint8(pointer + 16, 2);
          return 0;
        }
        if (entry === undefined) {
          return E.badf;
        }
        fileStat(pointer, entry.directory ? null : self.files.get(entry.name));
        return 0;
      },
      fd_filestat_set_size: function (fd, size) {
        var entry = self.open.get(fd);
        if (entry === undefined || entry.directory) {
          return E.badf;
        }
        var file = self.files.get(entry.name);
        if (size > BigInt(Wasi.fileLimit)) {
          self.fileLimitHit = true;
          return E.nospc;
        }
        grow(file, Number(size));
        file.data.fill(0, file.size, Number(size));
        file.size = Number(size);
        return 0;
      },
      fd_close: function (fd) {
        if (!self.open.delete(fd) && fd > 2) {
          return E.badf;
        }
        return 0;
      },
      fd_sync: function () {
        return 0;
      },
      fd_datasync: function () {
        return 0;
      },
      fd_seek: function (fd, offset, whence, pointer) {
        var entry = self.open.get(fd);
        if (fd <= 2) {
          return E.spipe;
        }
        if (entry === undefined || entry.directory) {
          return E.badf;
        }
        var base = whence === 0 ? 0 : whence === 1 ? entry.position : self.files.get(entry.name).size;
        var position = base + Number(offset);
        if (position < 0) {
          return E.inval;
        }
        entry.position = position;
        view().setBigUint64(pointer, BigInt(position), true);
        return 0;
      },
      fd_tell: function (fd, pointer) {
        return calls.fd_seek(fd, 0n, 1, pointer);
      },
      fd_write: function (fd, iovs, count, writtenPointer) {
        var done = 0;
        if (fd === 1 || fd === 2) {
          buffers(iovs, count).forEach(function (buffer) {
            if (buffer.length > 0) {
              self.writeOutput(fd, buffer.slice());
            }
            done += buffer.length;
          });
          view().setUint32(writtenPointer, done, true);
          return 0;
        }
        var entry = self.open.get(fd);
        if (entry === undefined || entry.directory || !entry.write) {
          return E.badf;
        }
        var file = self.files.get(entry.name);
        if (entry.append) {
          entry.position = file.size;
        }
        var parts = buffers(iovs, count);
        var total = parts.reduce(function (sum, buffer) {
          return sum + buffer.length;
        }, 0);
        if (entry.position + total > Wasi.fileLimit) {
          self.fileLimitHit = true;
          return E.nospc;
        }
        grow(file, entry.position + total);
        if (entry.position > file.size) {
          file.data.fill(0, file.size, entry.position);
        }
        parts.forEach(function (buffer) {
          file.data.set(buffer, entry.position);
          entry.position += buffer.length;
        });
        file.size = Math.max(file.size, entry.position);
        view().setUint32(writtenPointer, total, true);
        return 0;
      },
      fd_readdir: function (fd, buffer, length, cookie, usedPointer) {
        var entry = self.open.get(fd);
        if (entry === undefined || !entry.directory) {
          return E.notdir;
        }
        var names = ['.', '..'].concat(Array.from(self.files.keys()).sort());
        var out = [];
        for (var i = Number(cookie); i < names.length; i++) {
          var name = new TextEncoder().encode(names[i]);
          var record = new Uint8Array(24 + name.length);
          var v = new DataView(record.buffer);
          v.setBigUint64(0, BigInt(i + 1), true);
          v.setBigUint64(8, BigInt(i + 1), true);
          v.setUint32(16, name.length, true);
          v.setUint8(20, i < 2 || self.files.get(names[i]).directory ? 3 : 4);
          record.set(name, 24);
          out.push(record);
        }
        var used = 0;
        var target = bytes();
        for (var j = 0; j < out.length && used < length; j++) {
          var part = out[j].subarray(0, Math.min(out[j].length, length - used));
          target.set(part, buffer + used);
          used += part.length;
        }
        view().setUint32(usedPointer, used, true);
        return 0;
      },
      path_open: function (dirFd, lookup, pathPointer, pathLength, openFlags, rights, inherited, fdFlags, fdPointer) {
        if (dirFd !== 3) {
          return E.badf;
        }
        var name = fileName(text(pathPointer, pathLength));
        if (name === undefined) {
          return E.noent;
        }
        var entry;
        if (name === null) {
          if (openFlags & 1 && openFlags & 4) {
            return E.exist;
          }
          entry = { directory: true };
        } else if (self.files.has(name) && self.files.get(name).directory) {
          if (openFlags & 1 && openFlags & 4) {
            return E.exist;
          }
          if (openFlags & 8 || (rights & 0x40n) !== 0n) {
            return E.isdir;
          }
          entry = { directory: true };
        } else {
          var exists = self.files.has(name);
          if (openFlags & 2) {
            return exists ? E.notdir : E.noent;
          }
          if (!exists && !(openFlags & 1)) {
            return E.noent;
          }
          if (exists && openFlags & 1 && openFlags & 4) {
            return E.exist;
          }
          if (!exists) {
            self.files.set(name, { data: new Uint8Array(0), size: 0 });
          }
          if (openFlags & 8) {
            self.files.get(name).size = 0;
          }
          entry = { name: name, position: 0, append: (fdFlags & 1) !== 0, write: (rights & 0x40n) !== 0n };
        }
        var fd = self.nextFd++;
        self.open.set(fd, entry);
        view().setUint32(fdPointer, fd, true);
        return 0;
      },
      path_filestat_get: function (dirFd, flags, pathPointer, pathLength, pointer) {
        var name = fileName(text(pathPointer, pathLength));
        if (dirFd !== 3 || name === undefined || (name !== null && !self.files.has(name))) {
          return E.noent;
        }
        fileStat(pointer, name === null ? null : self.files.get(name));
        return 0;
      },
      path_unlink_file: function (dirFd, pathPointer, pathLength) {
        var name = fileName(text(pathPointer, pathLength));
        if (name === null || (name !== undefined && self.files.has(name) && self.files.get(name).directory)) {
          return E.isdir;
        }
        return dirFd === 3 && name !== undefined && self.files.delete(name) ? 0 : E.noent;
      },
      path_rename: function (fromFd, fromPointer, fromLength, toFd, toPointer, toLength) {
        var from = fileName(text(fromPointer, fromLength));
        var to = fileName(text(toPointer, toLength));
        if (from === null || to === null) {
          return E.isdir;
        }
        if (fromFd !== 3 || toFd !== 3 || from === undefined || to === undefined || !self.files.has(from)) {
          return E.noent;
        }
        self.files.set(to, self.files.get(from));
        if (to !== from) {
          self.files.delete(from);
        }
        return 0;
      },
    };
    var imports = {};
    ['args_sizes_get', 'args_get', 'environ_sizes_get', 'environ_get', 'clock_res_get', 'clock_time_get', 'random_get',
     'proc_exit', 'sched_yield', 'fd_prestat_get', 'fd_prestat_dir_name', 'fd_fdstat_get', 'fd_fdstat_set_flags',
     'fd_filestat_get', 'fd_filestat_set_size', 'fd_close', 'fd_sync', 'fd_datasync', 'fd_seek', 'fd_tell', 'fd_write',
     'fd_readdir', 'path_open', 'path_filestat_get', 'path_unlink_file', 'path_rename'].forEach(function (name) {
      imports[name] = calls[name];
    });
    imports.fd_read = new WebAssembly.Suspending(read);
    // Everything else a program may ask for (a directory made, a file's
    // times set, a poll) is refused.
    return new Proxy(imports, {
      get: function (target, name) {
        return name in target ? target[name] : function () {
          return E.nosys;
        };
      },
    });
  };

  // Runs the module; resolves to the exit status.
  Wasi.prototype.run = function (module) {
    var self = this;
    return WebAssembly.instantiate(module, { wasi_snapshot_preview1: this.imports() })
      .then(function (instance) {
        self.instance = instance;
        return WebAssembly.promising(instance.exports._start)();
      })
      .then(
        function () {
          return 0;
        },
        function (error) {
          if (error instanceof Wasi.Exit) {
            return error.status & 0xff; // as a process's exit status
          }
          throw error;
        },
      );
  };

  // The worker's own code.
  function main() {
    var input = new StandardInput(function () {
      flushOutput();
      postMessage({ type: 'waiting' });
    });
    var module = null; // emscripten's, once the program runs
    var wasi = null; // or the WASI program's

    function folderFiles() {
      var files = [];
      if (wasi !== null) {
        wasi.files.forEach(function (file, name) {
          if (file.directory) {
            files.push([name, new Uint8Array(0), 'directory']);
          } else {
            files.push([name, file.data.slice(0, file.size)]);
          }
        });
        return files;
      }
      if (module === null) {
        return files;
      }
      module.FS.readdir('/course').forEach(function (name) {
        var path = '/course/' + name;
        if (name !== '.' && name !== '..' && module.FS.isFile(module.FS.stat(path).mode)) {
          files.push([name, module.FS.readFile(path)]);
        }
      });
      return files;
    }

    // The output goes to the page at most every 16 ms (or each MB), the
    // writes in between joined: a program that writes a byte at a time
    // without end would otherwise flood the page with messages faster than
    // it can take them, and the stop button would no longer answer. What
    // is held back goes when the program waits for input or ends.
    var outputQueue = [];
    var queued = 0;
    var lastPost = 0;
    function flushOutput() {
      lastPost = performance.now();
      var i = 0;
      while (i < outputQueue.length) {
        var fd = outputQueue[i][0];
        var end = i;
        var length = 0;
        while (end < outputQueue.length && outputQueue[end][0] === fd) {
          length += outputQueue[end][1].length;
          end++;
        }
        var bytes = new Uint8Array(length);
        for (var at = 0; i < end; i++) {
          bytes.set(outputQueue[i][1], at);
          at += outputQueue[i][1].length;
        }
        postMessage({ type: 'output', fd: fd, bytes: bytes }, [bytes.buffer]);
      }
      outputQueue = [];
      queued = 0;
    }

    function writeOutput(fd, bytes) {
      outputQueue.push([fd, bytes]);
      queued += bytes.length;
      if (queued >= 1 << 20 || performance.now() - lastPost >= 16) {
        flushOutput();
      }
    }

    var compiled = null;
    var wasm = null;
    // The program is compiled at once, while the page gets its files ready.
    function load(message) {
      if (message.module) {
        wasm = Promise.resolve(message.module);
        return;
      }
      if (message.wasm) {
        wasm = WebAssembly.compile(message.wasm);
        return;
      }
      var factory = (0, eval)('(' + message.source + ')');
      compiled = factory({
        noInitialRun: true,
        print: function () {},
        printErr: function () {},
        standardInput: input,
        writeOutput: writeOutput,
      });
    }

    // What a compiled program had: its memory, whether it hit the file limit.
    function usage() {
      var memory = wasi !== null && wasi.instance !== null ? wasi.instance.exports.memory.buffer.byteLength : 0;
      return { memory: memory, fileLimit: wasi !== null && wasi.fileLimitHit };
    }

    function exited(status) {
      if (module !== null) {
        module._fflush(0);
      }
      flushOutput();
      var used = usage();
      postMessage({ type: 'exit', status: status, files: folderFiles(), memory: used.memory, fileLimit: used.fileLimit });
    }

    function failed(error) {
      flushOutput();
      var used = usage();
      postMessage({
        type: 'failed',
        message: String(error),
        files: folderFiles(),
        memory: used.memory,
        fileLimit: used.fileLimit,
      });
    }

    function start(files) {
      if (wasm !== null) {
        wasi = new Wasi(input, writeOutput);
        files.forEach(function (file) {
          wasi.files.set(file[0], file[2] === 'directory' ? { directory: true } : { data: file[1], size: file[1].length });
        });
        wasm
          .then(function (compiledModule) {
            return wasi.run(compiledModule);
          })
          .then(exited, failed);
        return;
      }
      compiled
        .then(function (instance) {
          instance.FS.mkdir('/course');
          files.forEach(function (file) {
            instance.FS.writeFile('/course/' + file[0], file[1]);
          });
          instance.FS.chdir('/course');
          module = instance;
          return instance.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
        })
        .then(exited, function (error) {
          if (error && error.name === 'ExitStatus') {
            exited(error.status);
            return;
          }
          failed(error);
        });
    }

    onmessage = function (event) {
      var message = event.data;
      if (message.type === 'load') {
        load(message);
      } else if (message.type === 'start') {
        start(message.files);
      } else if (message.type === 'input') {
        input.push(message.bytes);
      }
    };
  }

  // The text of the worker.
  function source() {
    return (
      '"use strict";\nvar _scriptDir;\n' +
      StandardInput.toString() +
      '\n' +
      ['push', 'holds', 'wait', 'readInto']
        .map(function (method) {
          return 'StandardInput.prototype.' + method + ' = ' + StandardInput.prototype[method].toString() + ';\n';
        })
        .join('') +
      Wasi.toString() +
      '\n' +
      ['imports', 'run']
        .map(function (method) {
          return 'Wasi.prototype.' + method + ' = ' + Wasi.prototype[method].toString() + ';\n';
        })
        .join('') +
      'Wasi.fileLimit = ' + Wasi.fileLimit + ';\nWasi.Exit = ' + Wasi.Exit.toString() + ';\n' +
      '(' +
      main.toString() +
      ')();\n'
    );
  }

  var url = null;
  var spare = null;

  // Starts a worker ahead, for the next run.
  function prepare() {
    if (spare === null) {
      if (url === null) {
        url = URL.createObjectURL(new Blob([source()], { type: 'text/javascript' }));
      }
      spare = new Worker(url);
    }
  }

  // A worker for a run of the program: a course program's factory, or
  // the bytes of a program compiled in the page, or that program compiled
  // by WebAssembly already (the self-check's cases, all of one program).
  function start(program) {
    prepare();
    var worker = spare;
    spare = null;
    if (program instanceof WebAssembly.Module) {
      worker.postMessage({ type: 'load', module: program });
    } else if (program instanceof Uint8Array) {
      worker.postMessage({ type: 'load', wasm: program });
    } else {
      worker.postMessage({ type: 'load', source: program.toString() });
    }
    return worker;
  }

  return { StandardInput: StandardInput, prepare: prepare, start: start };
})();
