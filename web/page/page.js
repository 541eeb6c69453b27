// The course page: the topics and their programs, and for the chosen
// program its source, its guide text and a terminal in which it runs.
//
// Every program works in one folder shared by all of them (roster_store
// writes students.dat, roster_patch then reads it), kept in the browser's
// local storage between visits.
//
// index.html?program=NAME&input=TEXT[&before=OTHER] runs NAME on an empty
// folder that is not kept, with the lines of TEXT typed one by one as the
// program asks for them and the end of input after them; OTHER runs first,
// unseen and without input, on the same folder. The element #transcript
// then holds what the terminal shows, the closing status line included.
'use strict';

(function () {
  var storageKey = 'course-examples-folder';
  var params = new URLSearchParams(location.search);
  var testProgram = params.get('program');

  function element(id) {
    return document.getElementById(id);
  }
  var transcript = element('transcript');
  var terminal = element('terminal');
  var typing = element('typing');
  var notice = element('notice');

  var programs = {};
  COURSE.topics.forEach(function (topic) {
    topic.programs.forEach(function (program) {
      programs[program.name] = { topic: topic, program: program };
    });
  });

  // Timings for the benchmark: when the first output of the page was put
  // into the terminal, and the frame that shows it.
  window.courseTiming = { firstOutput: null, firstPaint: null };

  // ---- The folder of data files ----------------------------------------

  function toHex(bytes) {
    return Array.from(bytes, function (b) {
      return b.toString(16).padStart(2, '0');
    }).join('');
  }

  function fromHex(hex) {
    var bytes = new Uint8Array(hex.length / 2);
    for (var i = 0; i < bytes.length; i++) {
      bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    }
    return bytes;
  }

  function Folder(kept) {
    this.kept = kept;
    this.files = new Map();
    this.problem = '';
    if (!kept) {
      return;
    }
    try {
      var stored = JSON.parse(localStorage.getItem(storageKey) || '{}');
      for (var name in stored) {
        this.files.set(name, fromHex(stored[name]));
      }
    } catch (e) {
      this.problem = '浏览器不让这一页保存文件：关闭页面后，文件就没有了。';
    }
  }

  Folder.prototype.save = function () {
    if (!this.kept) {
      return;
    }
    var stored = {};
    this.files.forEach(function (bytes, name) {
      stored[name] = toHex(bytes);
    });
    try {
      localStorage.setItem(storageKey, JSON.stringify(stored));
    } catch (e) {
      this.problem = '浏览器不让这一页保存文件：关闭页面后，文件就没有了。';
    }
  };

  // The bytes of a file as text: GBK, a CR as \r (so that a text file's
  // CR LF shows), every other control byte as a middle dot, as xxd does.
  function visibleText(bytes) {
    return Gbk.decode(bytes).replace(/[\x00-\x08\x0b-\x1f\x7f]/g, function (c) {
      return c === '\r' ? '\\r' : '\u00b7';
    });
  }

  // The bytes as xxd shows them: offset, then pairs of bytes.
  function hexDump(bytes) {
    var lines = [];
    for (var at = 0; at < bytes.length; at += 16) {
      var row = toHex(bytes.subarray(at, at + 16)).replace(/(.{4})/g, '$1 ').trim();
      lines.push(at.toString(16).padStart(8, '0') + ': ' + row);
    }
    return lines.join('\n');
  }

  function showFiles(folder) {
    var box = element('files');
    box.textContent = '';
    element('storage-note').textContent = folder.kept
      ? folder.problem || '文件保存在这个浏览器里，下次打开页面还在。'
      : '测试运行：文件只在这一次运行里。';
    if (folder.files.size === 0) {
      box.textContent = '（文件夹是空的）';
      return;
    }
    var table = document.createElement('table');
    var head = table.insertRow();
    ['文件', '字节数', '内容（按 GBK 显示）', '字节（十六进制）'].forEach(function (title) {
      var cell = document.createElement('th');
      cell.textContent = title;
      head.appendChild(cell);
    });
    Array.from(folder.files.keys())
      .sort()
      .forEach(function (name) {
        var bytes = folder.files.get(name);
        var row = table.insertRow();
        row.dataset.file = name;
        row.insertCell().textContent = name;
        row.insertCell().textContent = String(bytes.length);
        var text = document.createElement('pre');
        text.textContent = visibleText(bytes);
        row.insertCell().appendChild(text);
        var hex = document.createElement('pre');
        hex.textContent = hexDump(bytes);
        row.insertCell().appendChild(hex);
      });
    box.appendChild(table);
  }

  // ---- Running a program -------------------------------------------------

  function loadProgram(name) {
    var factory = window['course_' + name];
    if (factory) {
      return Promise.resolve(factory);
    }
    var preload = window.coursePreload;
    var early = preload && preload.name === name && !preload.failed;
    var script = early ? preload.script : document.createElement('script');
    return new Promise(function (resolve, reject) {
      script.addEventListener('load', function () {
        resolve(window['course_' + name]);
      });
      script.addEventListener('error', function () {
        reject(new Error('programs/' + name + '.js 没能载入'));
      });
      if (!early) {
        script.src = 'programs/' + name + '.js';
        document.head.appendChild(script);
      }
    });
  }

  function withNewline(bytes) {
    var line = new Uint8Array(bytes.length + 1);
    line.set(bytes);
    line[bytes.length] = 10;
    return line;
  }

  var current = null; // the run the terminal shows

  function show(text) {
    if (text === '') {
      return;
    }
    if (window.courseTiming.firstOutput === null) {
      window.courseTiming.firstOutput = performance.now();
      requestAnimationFrame(function () {
        window.courseTiming.firstPaint = performance.now();
      });
    }
    transcript.appendChild(document.createTextNode(text));
    terminal.scrollTop = terminal.scrollHeight;
  }

  // Hands the program the next typed line, if it waits for one and one is
  // there; the line shows in the terminal when the program takes it.
  function feed(run) {
    if (run.waiting === null) {
      return;
    }
    var entry;
    if (run.queue.length > 0) {
      entry = run.queue.shift();
    } else if (run.endAfterQueue) {
      entry = { text: '', bytes: new Uint8Array(0) };
    } else {
      document.body.dataset.state = 'waiting';
      ready(run);
      return;
    }
    var deliver = run.waiting;
    run.waiting = null;
    if (run === current) {
      show(entry.text);
      document.body.dataset.state = 'running';
    }
    deliver(entry.bytes);
  }

  function ready(run) {
    if (run.onReady !== null) {
      afterNextFrame(run.onReady);
      run.onReady = null;
    }
  }

  function finish(run, closing) {
    run.ended = true;
    ready(run);
    if (run !== current) {
      return;
    }
    show(run.decoder.end());
    var text = transcript.textContent;
    if (text !== '' && !text.endsWith('\n')) {
      show('\n');
    }
    show(closing);
    typing.disabled = true;
    document.body.dataset.state = 'ended';
  }

  function readFolder(module, folder) {
    var files = new Map();
    module.FS.readdir('/course').forEach(function (name) {
      var path = '/course/' + name;
      if (name !== '.' && name !== '..' && module.FS.isFile(module.FS.stat(path).mode)) {
        files.set(name, module.FS.readFile(path));
      }
    });
    folder.files = files;
    folder.save();
  }

  // Runs a program on the folder. lines: what is typed, then the end of
  // input; null to wait for the user's typing. A silent run is not shown.
  function run(name, folder, lines, silent, onReady) {
    var state = {
      waiting: null,
      queue: [],
      endAfterQueue: lines !== null,
      decoder: Gbk.streamDecoder(),
      ended: false,
      onReady: onReady || null, // once the program waits for typing or ends
    };
    if (!silent) {
      current = state;
      transcript.textContent = '';
      notice.textContent = '';
      typing.value = '';
      typing.disabled = false;
      document.body.dataset.state = 'running';
    }
    (lines || []).forEach(function (line) {
      var bytes = Gbk.encode(line);
      if (bytes === null) {
        notice.textContent = '“' + Gbk.encode.missing + '”不能用 GBK 表示';
        bytes = new Uint8Array(0);
      }
      state.queue.push({ text: line + '\n', bytes: withNewline(bytes) });
    });
    var instance = null;
    return loadProgram(name)
      .then(function (factory) {
        return factory({
          noInitialRun: true,
          print: function () {},
          printErr: function () {},
          writeOutput: function (fd, bytes) {
            if (state === current) {
              show(state.decoder.decode(bytes));
            }
          },
          readInput: function (deliver) {
            state.waiting = deliver;
            feed(state);
          },
        });
      })
      .then(function (module) {
        instance = module;
        module.FS.mkdir('/course');
        folder.files.forEach(function (bytes, file) {
          module.FS.writeFile('/course/' + file, bytes);
        });
        module.FS.chdir('/course');
        return new Promise(function (resolve) {
          resolve(module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }));
        });
      })
      .then(
        function (status) {
          instance._fflush(0);
          readFolder(instance, folder);
          finish(state, '（程序结束，退出状态：' + status + '）');
          return status;
        },
        function (error) {
          if (instance !== null) {
            readFolder(instance, folder);
          }
          finish(state, '（程序异常终止：' + error + '）');
          return null;
        },
      )
      .then(function (status) {
        if (!silent && state === current) {
          showFiles(folder);
          // For the tests: how many runs the terminal has shown to the end.
          document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
        }
        return status;
      });
  }

  // ---- Typing ------------------------------------------------------------

  // Enter sends the line; Ctrl+D sends what is typed without a line end,
  // and on an empty line is the end of input, as in a terminal.
  function submit(newline) {
    var state = current;
    if (state === null || state.ended) {
      return;
    }
    var text = typing.value;
    var bytes = Gbk.encode(text);
    if (bytes === null) {
      notice.textContent = '“' + Gbk.encode.missing + '”不能用 GBK 表示，程序读不到它。';
      return;
    }
    notice.textContent = '';
    typing.value = '';
    if (newline) {
      state.queue.push({ text: text + '\n', bytes: withNewline(bytes) });
    } else {
      state.queue.push({ text: text, bytes: bytes });
    }
    feed(state);
  }

  typing.addEventListener('keydown', function (event) {
    if (event.isComposing || event.keyCode === 229) {
      return; // the input method is still composing
    }
    if (event.key === 'Enter') {
      event.preventDefault();
      submit(true);
    } else if (event.ctrlKey && (event.key === 'd' || event.key === 'D')) {
      event.preventDefault();
      submit(false);
    }
  });
  terminal.addEventListener('click', function () {
    if (!typing.disabled && window.getSelection().isCollapsed) {
      typing.focus();
    }
  });
  element('end-input').addEventListener('click', function () {
    submit(false);
    typing.focus();
  });

  // ---- Choosing a program ------------------------------------------------

  var nav = element('topics');
  COURSE.topics.forEach(function (topic) {
    var heading = document.createElement('h2');
    heading.textContent = topic.title;
    nav.appendChild(heading);
    var list = document.createElement('ul');
    topic.programs.forEach(function (program) {
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.href = '#' + program.name;
      link.textContent = program.name;
      link.dataset.program = program.name;
      item.appendChild(link);
      list.appendChild(item);
    });
    nav.appendChild(list);
  });

  function showProgram(name) {
    var found = programs[name];
    var program = found.program;
    document.title = program.name + ' · 编程入门课的例子';
    element('program-name').textContent = program.name;
    element('program-summary').innerHTML = found.topic.title + '：' + program.summary;
    Array.from(nav.querySelectorAll('a')).forEach(function (link) {
      link.classList.toggle('current', link.dataset.program === name);
    });
    element('source-name').textContent = '源代码：' + program.file;
    element('source').textContent = '';
    element('headers').textContent = '';
    element('guide').textContent = '';
  }

  // The source and the guide text come after the terminal's first frame,
  // so that the first prompt shows without waiting for their layout.
  function showDetails(name) {
    var program = programs[name].program;
    element('source').innerHTML = Highlight.cpp(program.source);
    var headers = element('headers');
    headers.textContent = '';
    program.headers.forEach(function (header) {
      var details = document.createElement('details');
      var summary = document.createElement('summary');
      summary.textContent = header.file;
      var code = document.createElement('pre');
      code.className = 'source';
      code.innerHTML = Highlight.cpp(header.text);
      details.appendChild(summary);
      details.appendChild(code);
      headers.appendChild(details);
    });
    element('guide').innerHTML = program.guide;
  }

  function afterNextFrame(action) {
    requestAnimationFrame(function () {
      setTimeout(action, 0);
    });
  }

  if (testProgram !== null) {
    var scratch = new Folder(false);
    var before = params.get('before');
    var input = params.get('input') || '';
    var lines = input === '' ? [] : input.replace(/\n$/, '').split('\n');
    if (!programs[testProgram] || (before !== null && !programs[before])) {
      transcript.textContent = '没有这个程序：' + (programs[testProgram] ? before : testProgram);
      document.body.dataset.state = 'ended';
      return;
    }
    showProgram(testProgram);
    showFiles(scratch);
    element('reset-files').disabled = true;
    var first = before !== null ? run(before, scratch, [], true) : Promise.resolve();
    first.then(function () {
      element('run-again').onclick = function () {
        run(testProgram, scratch, lines, false);
      };
      run(testProgram, scratch, lines, false, function () {
        showDetails(testProgram);
      });
    });
    return;
  }

  var folder = new Folder(true);
  var chosen = null;
  function choose() {
    var wanted = decodeURIComponent(location.hash.slice(1));
    var name = programs[wanted] ? wanted : COURSE.topics[0].programs[0].name;
    chosen = name;
    showProgram(name);
    run(name, folder, null, false, function () {
      if (chosen === name) {
        showDetails(name);
        typing.focus();
      }
    });
  }
  window.addEventListener('hashchange', choose);
  element('run-again').addEventListener('click', function () {
    run(chosen, folder, null, false);
    typing.focus();
  });
  element('reset-files').addEventListener('click', function () {
    folder.files = new Map();
    folder.save();
    showFiles(folder);
  });
  showFiles(folder);
  choose();
})();
