// 自测 in the page: a source, compiled in the page, checked against the
// course's cases as ./selfcheck checks it. The judge, the report and the
// cases are the checker's own, built by emscripten (compiler/selfcheck.js,
// from web/page_selfcheck.cpp): here is only what the page adds, each case
// run in a worker of its own (worker.js) as the native check runs it, and
// the facts of the run handed to the judge.
//
// A case's input is typed a line at a time, each line once the program
// waits for it (the place in the output where it was typed is noted for
// the session), and then, where the case ends its input, the end of input;
// where it does not, a program that waits for more is stopped at once, as
// waiting for input. The files of the case are placed in a folder of its
// own. A run is stopped at its time limit, or once it has written more
// than 1 MB (standard output or standard error); a trap of the program
// stands for the signal the same fault gives on Linux.
'use strict';

var CourseSelftest = (function () {
  var outputCap = 1 << 20;

  function fromHex(hex) {
    var bytes = new Uint8Array(hex.length / 2);
    for (var i = 0; i < bytes.length; i++) {
      bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    }
    return bytes;
  }

  function nameOf(hex) {
    return new TextDecoder().decode(fromHex(hex));
  }

  // The signal of a program's trap: a division by zero is SIGFPE, abort()
  // (wasi's is a trap) SIGABRT, a bad memory access, a stack overflow or a
  // bad call SIGSEGV.
  function signalOf(message) {
    if (/divide by zero|remainder by zero|integer overflow|float unrepresentable/i.test(message)) {
      return 8;
    }
    if (/unreachable/i.test(message)) {
      return 6;
    }
    return 11;
  }

  // ---- The judge ---------------------------------------------------------

  // The checker's judge and report: module is compiler/selfcheck.js's.
  function Judge(module) {
    this.module = module;
  }

  Judge.prototype.withText = function (texts, call) {
    var module = this.module;
    var pointers = texts.map(function (text) {
      var length = module.lengthBytesUTF8(text) + 1;
      var pointer = module._malloc(length);
      module.stringToUTF8(text, pointer, length);
      return pointer;
    });
    try {
      return call.apply(null, pointers);
    } finally {
      pointers.forEach(function (pointer) {
        module._free(pointer);
      });
    }
  };

  Judge.prototype.withBytes = function (bytes, call) {
    var module = this.module;
    var pointer = module._malloc(Math.max(1, bytes.length));
    module.HEAPU8.set(bytes, pointer);
    try {
      return call(pointer, bytes.length);
    } finally {
      module._free(pointer);
    }
  };

  Judge.prototype.string = function (pointer) {
    return this.module.UTF8ToString(pointer);
  };

  // The number of cases of program (-1: none of that name).
  Judge.prototype.begin = function (program, source) {
    var module = this.module;
    return this.withText([program, source], function (name, text) {
      return module._selfcheck_begin(name, text);
    });
  };

  // What case index needs to run: its input's entries (Uint8Arrays) and
  // the lines that start in each, whether the input ends, its files
  // ([name, bytes, kind]), and which files it reads back.
  Judge.prototype.casePlan = function (index) {
    var plan = JSON.parse(this.string(this.module._selfcheck_case(index)));
    return {
      name: nameOf(plan.name),
      entries: plan.entries.map(fromHex),
      lines: plan.lines,
      ends: plan.ends,
      files: plan.files.map(function (file) {
        return [nameOf(file[0]), fromHex(file[2]), file[1]];
      }),
      wanted: plan.wanted.map(nameOf),
      keep: plan.keep,
      others: plan.others,
    };
  };

  // The milliseconds case index may run, asked just before it runs.
  Judge.prototype.wall = function (index) {
    return this.module._selfcheck_wall(index);
  };

  // What the run of case index did (runCase's facts).
  Judge.prototype.result = function (index, plan, facts) {
    var module = this.module;
    this.withBytes(facts.output, function (pointer, size) {
      module._selfcheck_result(index, pointer, size, facts.status, facts.signal, facts.timedOut ? 1 : 0,
        facts.outputLimited ? 1 : 0, facts.waiting ? 1 : 0, facts.seconds, facts.inputRead,
        facts.fileLimit ? 1 : 0, facts.memory);
    });
    facts.places.forEach(function (place) {
      module._selfcheck_place(index, place);
    });
    // As the native check lists the folder: the files the case expects
    // with as many bytes as it compares and shows, of the others their
    // kind and size.
    var others = 0;
    var self = this;
    facts.files.forEach(function (file) {
      var wanted = plan.wanted.indexOf(file[0]) >= 0;
      if (!wanted && others++ >= plan.others) {
        return;
      }
      var kept = wanted ? file[1].subarray(0, plan.keep) : new Uint8Array(0);
      var name = new TextEncoder().encode(file[0]);
      self.withBytes(name, function (namePointer, nameSize) {
        self.withBytes(kept, function (pointer, size) {
          module._selfcheck_file(index, namePointer, nameSize, file[2] === 'directory' ? 1 : 0, pointer, size,
            file[1].length);
        });
      });
    });
  };

  // Judges case index: what the terminal shows of it.
  Judge.prototype.judge = function (index) {
    return this.string(this.module._selfcheck_judge(index));
  };

  Judge.prototype.buildFailed = function (messages) {
    var module = this.module;
    this.withText([messages], function (text) {
      module._selfcheck_build_failed(text);
    });
  };

  Judge.prototype.header = function () {
    return this.string(this.module._selfcheck_header());
  };

  Judge.prototype.summary = function () {
    return this.string(this.module._selfcheck_summary());
  };

  Judge.prototype.json = function () {
    return this.string(this.module._selfcheck_json());
  };

  // ---- Running a case ----------------------------------------------------

  // Runs case plan with program (a WebAssembly.Module) for at most wall
  // milliseconds. Returns {facts: a promise of what the run did, stop()}:
  // facts {output (Uint8Array, at most 1 MB), status, signal, timedOut,
  // outputLimited, waiting, seconds, inputRead, places, files, memory,
  // fileLimit}; stop() ends the run, and facts resolves to null.
  function runCase(program, plan, wall) {
    var worker = CourseWorker.start(program);
    CourseWorker.prepare(); // the next case's worker
    var chunks = [];
    var kept = 0;
    var errors = 0;
    var next = 0;
    var given = 0;
    var places = [];
    var started = performance.now();
    var resolve;
    var facts = new Promise(function (done) {
      resolve = done;
    });
    var ended = false;
    var timer = setTimeout(function () {
      end({ timedOut: true });
    }, wall);

    function end(how) {
      if (ended) {
        return;
      }
      ended = true;
      clearTimeout(timer);
      worker.terminate();
      if (how === null) {
        resolve(null);
        return;
      }
      var output = new Uint8Array(kept);
      var at = 0;
      chunks.forEach(function (chunk) {
        output.set(chunk, at);
        at += chunk.length;
      });
      resolve({
        output: output,
        status: how.status === undefined ? -1 : how.status,
        signal: how.signal || 0,
        timedOut: how.timedOut === true,
        outputLimited: how.outputLimited === true,
        waiting: how.waiting === true,
        seconds: (performance.now() - started) / 1000,
        inputRead: given,
        places: places,
        files: how.files || [],
        memory: how.memory || 0,
        fileLimit: how.fileLimit === true,
      });
    }

    worker.onmessage = function (event) {
      var message = event.data;
      if (ended) {
        return;
      }
      if (message.type === 'output') {
        if (message.fd === 1) {
          var room = outputCap - kept;
          chunks.push(message.bytes.subarray(0, Math.min(room, message.bytes.length)));
          kept += Math.min(room, message.bytes.length);
          if (message.bytes.length > room) {
            end({ outputLimited: true });
          }
        } else {
          errors += message.bytes.length;
          if (errors > outputCap) {
            end({ outputLimited: true });
          }
        }
      } else if (message.type === 'waiting') {
        if (next < plan.entries.length) {
          for (var line = 0; line < plan.lines[next]; line++) {
            places.push(kept);
          }
          given += plan.entries[next].length;
          worker.postMessage({ type: 'input', bytes: plan.entries[next++] });
        } else if (plan.ends) {
          worker.postMessage({ type: 'input', bytes: new Uint8Array(0) });
        } else {
          end({ waiting: true }); // all of the case's input taken, it asks for more
        }
      } else if (message.type === 'exit') {
        end({ status: message.status, files: message.files, memory: message.memory, fileLimit: message.fileLimit });
      } else {
        end({ signal: signalOf(message.message), files: message.files, memory: message.memory,
          fileLimit: message.fileLimit });
      }
    };
    worker.onerror = function (event) {
      event.preventDefault();
      end({ signal: signalOf(event.message || '') });
    };
    worker.postMessage({
      type: 'start',
      files: plan.files.map(function (file) {
        return [file[0], file[1], file[2]];
      }),
    });
    return {
      facts: facts,
      stop: function () {
        end(null);
      },
    };
  }

  // ---- Loading the judge -----------------------------------------------------

  var judge = null;

  // The judge, loaded once (it comes with the compiler, in compiler/).
  function load() {
    if (judge !== null) {
      return judge;
    }
    judge = new Promise(function (resolve, reject) {
      var element = document.createElement('script');
      element.src = 'compiler/selfcheck.js';
      element.onload = function () {
        element.remove();
        resolve(window.courseSelfcheck({ gbk: Gbk }));
      };
      element.onerror = function () {
        element.remove();
        reject(new Error('compiler/selfcheck.js 没能载入'));
      };
      document.head.appendChild(element);
    }).then(function (module) {
      return new Judge(module);
    });
    judge.catch(function () {
      judge = null; // tried again next time
    });
    return judge;
  }

  return { Judge: Judge, load: load, runCase: runCase, signalOf: signalOf };
})();
