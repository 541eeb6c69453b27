// What runs inside the Worker of one run. A page opened from the disk can
// start no worker from a file, so the page makes one from a blob with the
// text of these functions; the program's factory (emscripten's) comes as
// text too, in the first message. Every run has its own worker, which the
// page ends to stop the program; one is started ahead, so that a run need
// not wait for a worker to start.
//
// Messages from the page: {type: 'load', source} (the factory), {type:
// 'start', files: [[name, bytes]...]}, then {type: 'input', bytes} for each
// typed line (an empty array is the end of input). To the page: {type:
// 'output', fd, bytes}, {type: 'waiting'} when a read finds nothing to
// take, and at the end {type: 'exit', status, files} or {type: 'failed',
// message, files}.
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

  // The worker's own code.
  function main() {
    var input = new StandardInput(function () {
      postMessage({ type: 'waiting' });
    });
    var module = null;

    function folderFiles() {
      var files = [];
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

    var compiled = null;
    // The program is compiled at once, while the page gets its files ready.
    function load(source) {
      var factory = (0, eval)('(' + source + ')');
      compiled = factory({
        noInitialRun: true,
        print: function () {},
        printErr: function () {},
        standardInput: input,
        writeOutput: function (fd, bytes) {
          postMessage({ type: 'output', fd: fd, bytes: bytes }, [bytes.buffer]);
        },
      });
    }

    function start(files) {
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
        .then(
          function (status) {
            module._fflush(0);
            postMessage({ type: 'exit', status: status, files: folderFiles() });
          },
          function (error) {
            if (error && error.name === 'ExitStatus') {
              module._fflush(0);
              postMessage({ type: 'exit', status: error.status, files: folderFiles() });
              return;
            }
            postMessage({ type: 'failed', message: String(error), files: folderFiles() });
          },
        );
    }

    onmessage = function (event) {
      var message = event.data;
      if (message.type === 'load') {
        load(message.source);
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

  // A worker for a run of the program whose factory is given.
  function start(factory) {
    prepare();
    var worker = spare;
    spare = null;
    worker.postMessage({ type: 'load', source: factory.toString() });
    return worker;
  }

  return { StandardInput: StandardInput, prepare: prepare, start: start };
})();
