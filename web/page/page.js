// The course page: the topics and their programs, and for the chosen
// program its source, its guide text and a terminal in which it runs.
//
// Every program works in one folder shared by all of them (roster_store
// writes students.dat, roster_patch then reads it), kept in the browser's
// local storage between visits.
//
// The source of each program can be edited: "编译并运行" compiles it in the
// page (compiler.js) and runs it in the same terminal; the edits are kept
// in local storage, one entry a program, until "恢复课程的代码". "自测"
// compiles it and checks it against the course's cases as ./selfcheck
// does (selftest.js), its report in the terminal.
//
// index.html?program=NAME&input=TEXT[&before=OTHER][&source=CODE] runs NAME
// on an empty folder that is not kept, with the lines of TEXT typed one by
// one as the program asks for them and the end of input after them; OTHER
// runs first, unseen and without input, on the same folder; with CODE, the
// program run is CODE compiled in the page in place of the course's
// source. The element #transcript then holds what the terminal shows, the
// closing status line included (or the compiler's messages). With
// &check=1 as well, CODE is checked (自测) instead of run: #selfcheck-result
// then holds the report as ./selfcheck --json gives it.
'use strict';

(function () {
  var storageKey = 'course-examples-folder';
  var generationKey = 'course-examples-folder-generation';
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

  // The folder: its files, and its generation, which grows by one each
  // time it is emptied. A kept folder lives in local storage, which the
  // page's tabs share: it is read again before every change.
  function Folder(kept) {
    this.kept = kept;
    this.files = new Map();
    this.generation = 0;
    this.problem = '';
    this.load();
  }

  Folder.prototype.load = function () {
    if (!this.kept) {
      return;
    }
    try {
      var stored = JSON.parse(localStorage.getItem(storageKey) || '{}');
      var files = new Map();
      for (var name in stored) {
        files.set(name, fromHex(stored[name]));
      }
      this.files = files;
      this.generation = Number(localStorage.getItem(generationKey) || 0);
    } catch (e) {
      this.problem = '浏览器不让这一页保存文件：关闭页面后，文件就没有了。';
    }
  };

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
      localStorage.setItem(generationKey, String(this.generation));
    } catch (e) {
      this.problem = '浏览器不让这一页保存文件：关闭页面后，文件就没有了。';
    }
  };

  function sameBytes(a, b) {
    if (a.length !== b.length) {
      return false;
    }
    for (var i = 0; i < a.length; i++) {
      if (a[i] !== b[i]) {
        return false;
      }
    }
    return true;
  }

  // What a run changed, from the files it started with (before) to those
  // it left (after), goes into the folder as it is now, so that what other
  // runs and tabs did meanwhile stays. A run that started before the folder
  // was emptied changes nothing; then the result is false.
  Folder.prototype.takeChanges = function (before, after, generation) {
    this.load();
    if (generation !== this.generation) {
      return false;
    }
    var files = this.files;
    after.forEach(function (bytes, name) {
      if (!before.has(name) || !sameBytes(before.get(name), bytes)) {
        files.set(name, bytes);
      }
    });
    before.forEach(function (bytes, name) {
      if (!after.has(name)) {
        files.delete(name);
      }
    });
    this.save();
    return true;
  };

  // One file set (bytes) or deleted (null), from the page.
  Folder.prototype.change = function (name, bytes) {
    this.load();
    if (bytes === null) {
      this.files.delete(name);
    } else {
      this.files.set(name, bytes);
    }
    this.save();
  };

  Folder.prototype.empty = function () {
    this.load();
    this.files = new Map();
    this.generation += 1;
    this.save();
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
    ['文件', '字节数', '内容（按 GBK 显示）', '字节（十六进制）', ''].forEach(function (title) {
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
        hex.className = 'hex';
        hex.textContent = hexDump(bytes);
        row.insertCell().appendChild(hex);
        var actions = row.insertCell();
        actions.className = 'actions';
        var download = document.createElement('a');
        download.textContent = '下载';
        download.download = name;
        download.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
        actions.appendChild(download);
        var remove = document.createElement('button');
        remove.textContent = '删除';
        remove.className = 'delete';
        remove.disabled = !folder.kept;
        remove.addEventListener('click', function () {
          if (window.confirm('删除 ' + name + '？')) {
            folder.change(name, null);
            showFiles(folder);
          }
        });
        actions.appendChild(remove);
      });
    box.appendChild(table);
  }

  // ---- Running a program -------------------------------------------------

  // Each run is a worker of its own (page/worker.js), so that stopping a
  // program, even one in an endless loop, is ending its worker.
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
  var runLines = null; // the test address's typed lines
  var lastRun = null; // what it ran last: a name, or {name, wasm}

  // The terminal goes to another run (state), or to a compile (null): the
  // one it showed is ended.
  function takeTerminal(state) {
    if (current !== null && !current.ended) {
      current.ended = true;
      if (current.worker !== null) {
        current.worker.terminate();
      }
      current.done(null);
    }
    current = state;
    pending = '';
    shown = 0;
    transcript.textContent = '';
    notice.textContent = '';
    typing.value = '';
    typing.disabled = state === null;
    stopButton.disabled = state === null;
    document.body.dataset.state = state === null ? 'compiling' : 'running';
    fitTyping();
  }

  // Text into the terminal: what comes within one frame goes in at once
  // (at the frame, when the program waits for typing, or at its end), so
  // that a program that writes without end cannot flood the page; the
  // terminal keeps the last scrollback characters, as a terminal keeps
  // the last lines.
  var pending = '';
  var scrollback = 200000;
  var shown = 0;
  function show(text) {
    if (pending === '' && text !== '') {
      requestAnimationFrame(flush);
    }
    pending += text;
  }

  function flush() {
    var text = pending;
    pending = '';
    if (text === '') {
      return;
    }
    if (text.length > scrollback) {
      text = text.slice(text.length - scrollback);
    }
    shown += text.length;
    // The oldest text goes first, a character at a time: one long piece of
    // output must not take what came after it (a ^C) along with it.
    while (shown > scrollback && transcript.firstChild !== null) {
      var first = transcript.firstChild;
      var length = first.textContent.length;
      if (first.nodeType === Node.TEXT_NODE && length > shown - scrollback) {
        first.deleteData(0, shown - scrollback);
        shown = scrollback;
      } else {
        shown -= length;
        transcript.removeChild(first);
      }
    }
    if (window.courseTiming.firstOutput === null) {
      window.courseTiming.firstOutput = performance.now();
      requestAnimationFrame(function () {
        window.courseTiming.firstPaint = performance.now();
      });
    }
    transcript.appendChild(columns(text));
    terminal.scrollTop = terminal.scrollHeight;
    fitTyping();
  }

  // Text as a console sets it: every character that is two bytes in GBK
  // takes two columns, in a box two columns wide, whatever width the font
  // gives its glyph.
  function columns(text) {
    var fragment = document.createDocumentFragment();
    var wide = /[^\x00-\x7f]/g;
    var last = 0;
    var match;
    while ((match = wide.exec(text)) !== null) {
      if (match.index > last) {
        fragment.appendChild(document.createTextNode(text.slice(last, match.index)));
      }
      var box = document.createElement('span');
      box.className = 'wide';
      box.textContent = match[0];
      fragment.appendChild(box);
      last = wide.lastIndex;
    }
    if (last < text.length) {
      fragment.appendChild(document.createTextNode(text.slice(last)));
    }
    return fragment;
  }

  // The input line takes the rest of the terminal's line, or a whole line
  // when little is left.
  var fitting = false;
  function fitTyping() {
    if (fitting) {
      return;
    }
    fitting = true;
    requestAnimationFrame(function () {
      fitting = false;
      typing.style.width = '1px';
      var style = getComputedStyle(terminal);
      var inner = terminal.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      var left = typing.offsetLeft - terminal.offsetLeft - parseFloat(style.paddingLeft);
      var rest = inner - left;
      typing.style.width = Math.floor(rest >= inner / 4 ? rest : inner) + 'px';
    });
  }
  new ResizeObserver(fitTyping).observe(terminal);

  // Hands the program the next typed line, if it waits for one and one is
  // there; the line shows in the terminal when the program takes it.
  function feed(run) {
    if (!run.waiting || run.ended) {
      return;
    }
    var entry;
    if (run.queue.length > 0) {
      entry = run.queue.shift();
    } else if (run.endAfterQueue) {
      entry = { text: '', bytes: new Uint8Array(0) };
    } else {
      if (run === current) {
        flush();
        document.body.dataset.state = 'waiting';
      }
      ready(run);
      return;
    }
    run.waiting = false;
    if (run === current) {
      show(entry.text);
      document.body.dataset.state = 'running';
    }
    run.worker.postMessage({ type: 'input', bytes: entry.bytes });
  }

  function ready(run) {
    afterNextFrame(CourseWorker.prepare); // the next run's worker
    if (run.onReady !== null) {
      afterNextFrame(run.onReady);
      run.onReady = null;
    }
  }

  // The end of a run: its worker is ended, and the files it changed go
  // into the folder (files is null when it was stopped: it changes none).
  function finish(run, files, status, closing) {
    if (run.ended) {
      return;
    }
    run.ended = true;
    if (run.worker !== null) {
      run.worker.terminate(); // null while the program's file still loads
    }
    var kept = files === null || run.folder.takeChanges(run.before, new Map(files), run.generation);
    ready(run);
    if (run === current) {
      show(run.decoder.end());
      flush();
      var text = transcript.textContent;
      if (text !== '' && !text.endsWith('\n')) {
        show('\n');
      }
      show(closing);
      flush();
      typing.disabled = true;
      stopButton.disabled = true;
      document.body.dataset.state = 'ended';
      if (!kept) {
        notice.textContent = '程序运行的时候文件夹被清空了：这次运行写的文件没有留下。';
      }
      showFiles(run.folder);
      // For the tests: how many runs the terminal has shown to the end.
      document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
    }
    run.done(status);
  }

  // Stops a run as Ctrl+C stops a program in a terminal: exit status 130.
  function stop(run) {
    if (run === null || run.ended) {
      return;
    }
    if (run.check) {
      run.ended = true;
      run.worker.terminate();
      show('\n（自测被停止）\n');
      flush();
      stopButton.disabled = true;
      document.body.dataset.state = 'ended';
      run.done(null);
      return;
    }
    if (run === current) {
      show('^C');
    }
    finish(run, null, 130, '（程序被 Ctrl+C 停止，退出状态：130）');
  }

  // Runs a program on the folder: a course program's name, or {name, wasm}
  // for one compiled in the page. lines: what is typed, then the end of
  // input; null to wait for the user's typing. A silent run is not shown.
  // Returns a promise of the exit status (null when it failed).
  function run(program, folder, lines, silent, onReady) {
    var state = {
      worker: null,
      waiting: false,
      queue: [],
      endAfterQueue: lines !== null,
      decoder: Gbk.streamDecoder(),
      ended: false,
      folder: folder,
      before: new Map(folder.files),
      generation: folder.generation,
      onReady: onReady || null, // once the program waits for typing or ends
      done: null,
    };
    var result = new Promise(function (resolve) {
      state.done = resolve;
    });
    if (!silent) {
      takeTerminal(state);
      lastRun = program;
    }
    (lines || []).forEach(function (line) {
      var bytes = Gbk.encode(line);
      if (bytes === null) {
        notice.textContent = '“' + Gbk.encode.missing + '”不能用 GBK 表示';
        bytes = new Uint8Array(0);
      }
      state.queue.push({ text: line + '\n', bytes: withNewline(bytes) });
    });
    (typeof program === 'string' ? loadProgram(program) : Promise.resolve(program.wasm)).then(
      function (factory) {
        if (state.ended) {
          return;
        }
        var worker = CourseWorker.start(factory);
        state.worker = worker;
        worker.onmessage = function (event) {
          var message = event.data;
          if (state.ended) {
            return;
          }
          if (message.type === 'output') {
            if (state === current) {
              show(state.decoder.decode(message.bytes));
            }
          } else if (message.type === 'waiting') {
            state.waiting = true;
            feed(state);
          } else if (message.type === 'exit') {
            finish(state, message.files, message.status, '（程序结束，退出状态：' + message.status + '）');
          } else {
            finish(state, message.files, null, '（程序异常终止：' + message.message + '）');
          }
        };
        worker.onerror = function (event) {
          event.preventDefault();
          finish(state, null, null, '（程序异常终止：' + event.message + '）');
        };
        worker.postMessage({ type: 'start', files: Array.from(folder.files) });
      },
      function (error) {
        finish(state, null, null, '（程序异常终止：' + error.message + '）');
      },
    );
    return result;
  }

  // ---- Typing ------------------------------------------------------------

  // Enter sends the line; Ctrl+D sends what is typed without a line end,
  // and on an empty line is the end of input, as in a terminal. Returns
  // false when the text has a character that GBK lacks.
  function submitText(text, newline) {
    var state = current;
    if (state === null || state.ended || state.check) {
      return true; // nothing reads it (a check types the cases' input itself)
    }
    var bytes = Gbk.encode(text);
    if (bytes === null) {
      notice.textContent = '“' + Gbk.encode.missing + '”不能用 GBK 表示，程序读不到它。';
      notice.dataset.kind = 'gbk';
      return false;
    }
    notice.textContent = '';
    if (newline) {
      state.queue.push({ text: text + '\n', bytes: withNewline(bytes) });
    } else {
      state.queue.push({ text: text, bytes: bytes });
    }
    feed(state);
    return true;
  }

  function submit(newline) {
    if (submitText(typing.value, newline)) {
      typing.value = '';
    }
  }

  typing.addEventListener('keydown', function (event) {
    if (event.isComposing || event.keyCode === 229) {
      return; // the input method is still composing
    }
    var plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    var key = event.key.toLowerCase();
    if (event.key === 'Enter') {
      event.preventDefault();
      submit(true);
    } else if (event.ctrlKey && !event.altKey && key === 'd') {
      event.preventDefault();
      submit(false);
    } else if (event.ctrlKey && !event.altKey && key === 'c' && typing.selectionStart === typing.selectionEnd) {
      event.preventDefault(); // with text selected, Ctrl+C copies it
      stop(current);
    } else if (event.key === 'Tab' && plain && !event.shiftKey) {
      event.preventDefault(); // a tab is typed, as in a terminal
      typing.setRangeText('\t', typing.selectionStart, typing.selectionEnd, 'end');
    }
  });
  // A notice of a character that GBK lacks goes once the character is gone.
  typing.addEventListener('input', function () {
    if (notice.dataset.kind === 'gbk' && Gbk.encode(typing.value) !== null) {
      notice.textContent = '';
      notice.dataset.kind = '';
    }
  });
  // While an input method composes, the line is dark on light, so that the
  // composed text is readable on the highlight the browser gives it.
  typing.addEventListener('compositionstart', function () {
    typing.classList.add('composing');
  });
  typing.addEventListener('compositionend', function () {
    typing.classList.remove('composing');
  });
  // Pasted lines are typed one by one: each line end is an Enter.
  typing.addEventListener('paste', function (event) {
    var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (!/[\r\n]/.test(text)) {
      return;
    }
    event.preventDefault();
    var value = typing.value;
    var after = value.slice(typing.selectionEnd);
    var lines = text.replace(/\r\n?/g, '\n').split('\n');
    lines[0] = value.slice(0, typing.selectionStart) + lines[0];
    var last = lines.pop() + after;
    for (var i = 0; i < lines.length; i++) {
      if (!submitText(lines[i], true)) {
        last = lines.slice(i).join('\n') + '\n' + last;
        break;
      }
    }
    typing.value = last;
    typing.setSelectionRange(last.length - after.length, last.length - after.length);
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
  var stopButton = element('stop');
  stopButton.addEventListener('click', function () {
    stop(current);
  });

  // ---- Editing and compiling a source -------------------------------------

  var sourceBox = element('source');
  var compileStatus = element('compile-status');
  var sourceNotes = element('source-notes');
  var resetSource = element('reset-source');
  var sourcePrefix = 'course-examples-source:';
  var sourceLimit = 256 * 1024; // characters
  var messageLimit = 64 * 1024; // characters of the compiler's messages shown
  var editsKept = testProgram === null;
  var shownProgram = null; // the program whose source the page shows
  var activeFolder = null; // the folder the programs run on
  var compileToken = 0;
  window.courseTiming.compiles = []; // milliseconds each, for the benchmark
  var otherBrowser =
    '这个浏览器不能在这一页上编译程序（要用 Chrome 或 Edge 的 137 或更新的版本）。' +
    '课程的程序照常运行，修改也照常保存。';

  function storedSource(name) {
    if (!editsKept) {
      return null;
    }
    try {
      return localStorage.getItem(sourcePrefix + name);
    } catch (e) {
      return null;
    }
  }

  // Keeps the edited text (null: the course's again).
  function storeSource(name, text) {
    if (!editsKept) {
      return;
    }
    try {
      if (text === null) {
        localStorage.removeItem(sourcePrefix + name);
      } else {
        localStorage.setItem(sourcePrefix + name, text);
      }
    } catch (e) {
      compileStatus.textContent = '浏览器不让这一页保存源代码：关闭页面后，修改就没有了。';
    }
  }

  function sourceText() {
    return sourceBox.innerText.replace(/\r\n?/g, '\n');
  }

  // The notes on a source: what the page cannot compile, then the
  // self-check's notes from its last compile.
  function showNotes(text, warnings) {
    var lines = CourseCompiler.unsupported(text).concat(warnings);
    sourceNotes.textContent = lines.join('\n');
    sourceNotes.hidden = lines.length === 0;
  }

  function showSource(name, text) {
    sourceBox.innerHTML = Highlight.cpp(text);
    shownProgram = name;
    var edited = text !== programs[name].program.source;
    resetSource.disabled = !edited;
    compileStatus.textContent = edited
      ? '这是你改过的源代码：按“编译并运行”运行它（终端里先运行的是课程的程序）。'
      : '';
    if (!CourseCompiler.supported) {
      compileStatus.textContent = otherBrowser;
    }
    showNotes(text, []);
  }

  function progress(done, total) {
    compileStatus.textContent = '正在载入编译器（只在第一次，约 25 MB）：' + done + '/' + total;
  }

  // The compiler starts loading with the first edit.
  function prepareCompiler() {
    if (CourseCompiler.supported) {
      CourseCompiler.load(progress).then(
        function () {
          if (/^正在载入/.test(compileStatus.textContent)) {
            compileStatus.textContent = '编译器已经载入。';
          }
        },
        function (error) {
          compileStatus.textContent = '编译器没能载入：' + error.message;
        },
      );
    }
  }

  sourceBox.addEventListener('input', function () {
    var text = sourceText();
    var course = programs[shownProgram].program.source;
    if (text.length > sourceLimit) {
      compileStatus.textContent = '源代码太长（超过 ' + sourceLimit / 1024 + ' K 个字符）：这一页不保存，也不编译它。';
      return;
    }
    storeSource(shownProgram, text === course ? null : text);
    resetSource.disabled = text === course;
    prepareCompiler();
  });
  // Highlighted again once the student is done typing.
  sourceBox.addEventListener('blur', function () {
    sourceBox.innerHTML = Highlight.cpp(sourceText());
  });

  // The compiler's messages with every control character but the line end
  // visible, at most messageLimit characters.
  function visibleMessages(text) {
    var shown = text.replace(/[\x00-\x08\x0b-\x1f\x7f]/g, function (c) {
      return '\\x' + c.charCodeAt(0).toString(16).padStart(2, '0');
    });
    if (shown.length > messageLimit) {
      shown = shown.slice(0, messageLimit) + '\n……（编译器的信息超过 ' + messageLimit / 1024 + ' K 个字符，后面的部分没有显示）\n';
    }
    return shown === '' || shown.endsWith('\n') ? shown : shown + '\n';
  }

  // A failed compile in the terminal, as the self-check shows one: the
  // compiler's messages, then the notes on the source.
  function showCompileFailure(messages, notes) {
    transcript.textContent =
      '编译失败，编译器的信息如下：\n' +
      visibleMessages(messages) +
      notes.map(function (line) {
        return line + '\n';
      }).join('') +
      '（编译失败，程序没有运行）';
    terminal.scrollTop = terminal.scrollHeight;
    document.body.dataset.state = 'ended';
    document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
  }

  // Compiles text as the source of name and runs it on folder (lines as
  // for run). Resolves to the run's exit status, or null.
  function compileAndRun(name, text, folder, lines) {
    if (!CourseCompiler.supported) {
      compileStatus.textContent = otherBrowser;
      return Promise.resolve(null);
    }
    if (text.length > sourceLimit) {
      compileStatus.textContent = '源代码太长（超过 ' + sourceLimit / 1024 + ' K 个字符）：这一页不编译它。';
      return Promise.resolve(null);
    }
    var token = ++compileToken;
    takeTerminal(null);
    compileStatus.textContent = '正在编译……';
    var started = performance.now();
    var file = programs[name].program.file;
    return CourseCompiler.compile(file, text, progress).then(
      function (result) {
        if (token !== compileToken || current !== null) {
          return null; // the terminal went to another run meanwhile
        }
        var time = performance.now() - started;
        window.courseTiming.compiles.push(time);
        showNotes(text, result.warnings);
        if (!result.ok) {
          compileStatus.textContent = '编译失败。';
          showCompileFailure(result.messages, result.warnings.concat(CourseCompiler.unsupported(text)));
          return null;
        }
        compileStatus.textContent = '编译完成（' + (time / 1000).toFixed(1) + ' 秒），程序在终端里运行。';
        var exit = run({ name: name, wasm: result.wasm }, folder, lines, false);
        // What is typed from now on is the program's, unless the student
        // went back to the source meanwhile.
        if (document.activeElement !== sourceBox) {
          typing.focus();
        }
        return exit;
      },
      function (error) {
        if (token === compileToken && current === null) {
          compileStatus.textContent = '编译器没能载入：' + error.message;
          showCompileFailure(error.message, []);
        }
        return null;
      },
    );
  }

  // 自测: compiles text as the source of name and checks it against the
  // program's cases, each case's line in the terminal as it is judged, then
  // the report; #selfcheck-result gets the JSON. Resolves when it is done.
  var selfcheckResult = element('selfcheck-result');
  // Milliseconds of each, the compile and the judge's load included, and
  // of its cases alone (run and judged), for the benchmark.
  window.courseTiming.selfchecks = [];
  window.courseTiming.selfcheckCases = [];
  function selfCheck(name, text) {
    if (!CourseCompiler.supported) {
      compileStatus.textContent = otherBrowser;
      return Promise.resolve();
    }
    if (text.length > sourceLimit) {
      compileStatus.textContent = '源代码太长（超过 ' + sourceLimit / 1024 + ' K 个字符）：这一页不编译它。';
      return Promise.resolve();
    }
    ++compileToken; // a compile started before is not run
    var running = null; // the case that runs
    var state = {
      check: true,
      ended: false,
      worker: {
        terminate: function () {
          if (running !== null) {
            running.stop();
          }
        },
      },
      done: function () {},
    };
    takeTerminal(state);
    typing.disabled = true;
    document.body.dataset.state = 'checking';
    selfcheckResult.textContent = '';
    compileStatus.textContent = '正在编译……';
    var started = performance.now();
    var casesStarted = null;
    var file = programs[name].program.file;
    return Promise.all([CourseCompiler.compile(file, text, progress, true), CourseSelftest.load()])
      .then(function (loaded) {
        var result = loaded[0];
        var judge = loaded[1];
        if (state.ended) {
          return null;
        }
        showNotes(text, result.warnings);
        var count = judge.begin(name, text);
        show(judge.header());
        if (!result.ok) {
          compileStatus.textContent = '编译失败。';
          judge.buildFailed(result.messages);
          return judge;
        }
        compileStatus.textContent = '编译完成，正在自测……';
        casesStarted = performance.now();
        return WebAssembly.compile(result.wasm).then(function (compiled) {
          var index = 0;
          function nextCase() {
            if (state.ended) {
              return null;
            }
            if (index >= count) {
              return judge;
            }
            var i = index++;
            var plan = judge.casePlan(i);
            running = CourseSelftest.runCase(compiled, plan, judge.wall(i));
            return running.facts.then(function (facts) {
              running = null;
              if (facts === null || state.ended) {
                return null;
              }
              judge.result(i, plan, facts);
              show(judge.judge(i));
              return nextCase();
            });
          }
          return nextCase();
        });
      })
      .then(
        function (judge) {
          if (judge === null || state.ended) {
            return;
          }
          state.ended = true;
          show(judge.summary());
          flush();
          selfcheckResult.textContent = judge.json();
          var time = performance.now() - started;
          window.courseTiming.selfchecks.push(time);
          window.courseTiming.selfcheckCases.push(casesStarted === null ? 0 : performance.now() - casesStarted);
          compileStatus.textContent = '自测完成（' + (time / 1000).toFixed(1) + ' 秒），结果在终端里。';
          stopButton.disabled = true;
          document.body.dataset.state = 'ended';
          document.body.dataset.selfchecks = String(Number(document.body.dataset.selfchecks || 0) + 1);
        },
        function (error) {
          if (!state.ended) {
            state.ended = true;
            show('（自测没能进行：' + error.message + '）\n');
            flush();
            compileStatus.textContent = '自测没能进行：' + error.message;
            stopButton.disabled = true;
            document.body.dataset.state = 'ended';
          }
        },
      );
  }

  element('self-check').addEventListener('click', function () {
    selfCheck(shownProgram, sourceText());
  });
  element('run-source').addEventListener('click', function () {
    compileAndRun(shownProgram, sourceText(), activeFolder, testProgram !== null ? runLines : null);
  });
  resetSource.addEventListener('click', function () {
    if (!window.confirm('恢复课程的代码：你对这个程序的修改会丢掉。确定吗？')) {
      return;
    }
    storeSource(shownProgram, null);
    showSource(shownProgram, programs[shownProgram].program.source);
    run(shownProgram, activeFolder, testProgram !== null ? runLines : null, false);
    typing.focus();
  });

  // ---- Choosing a program ------------------------------------------------

  var nav = element('topics');
  // A click on a program in the list, when the page keeps its folder: the
  // program starts at once, within the click, so that the keys typed right
  // after it are the new program's.
  var chooseLink = null;
  var menu = element('menu');
  function openMenu(open) {
    nav.classList.toggle('open', open);
    menu.setAttribute('aria-expanded', String(open));
  }
  menu.addEventListener('click', function () {
    openMenu(!nav.classList.contains('open'));
  });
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
      var title = document.createElement('span');
      title.className = 'title';
      title.textContent = program.title;
      link.appendChild(title);
      link.addEventListener('click', function (event) {
        openMenu(false);
        var plainClick = !event.ctrlKey && !event.metaKey && !event.shiftKey && event.button === 0;
        if (chooseLink !== null && plainClick) {
          event.preventDefault();
          chooseLink(program.name);
        }
      });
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
    element('folder').hidden = !program.usesFiles;
    element('source-name').textContent = '源代码：' + program.file;
    element('source').textContent = '';
    shownProgram = name;
    element('headers').textContent = '';
    element('guide').textContent = '';
  }

  // The source and the guide text come after the terminal's first frame,
  // so that the first prompt shows without waiting for their layout.
  function showDetails(name, source) {
    var program = programs[name].program;
    showSource(name, source || storedSource(name) || program.source);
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
    var topic = programs[name].topic;
    element('topic-intro-title').textContent = '这一组例子的介绍：' + topic.title;
    element('topic-intro-text').innerHTML = topic.opening;
    var note = pageNotes[name] || '';
    element('page-note').textContent = note;
    element('page-note').hidden = note === '';
    element('guide').innerHTML = program.guide;
    // The sample sessions are set as the terminal sets them.
    Array.from(element('guide').querySelectorAll('pre.session')).forEach(function (session) {
      var text = session.textContent;
      session.textContent = '';
      session.appendChild(columns(text));
    });
  }

  // What differs in the page from what a guide says of a native run.
  var pageNotes = {
    address_demo:
      '在这一页上，程序在 WebAssembly 里运行：它的内存每次都从同一处开始，所以这里每次运行显示的地址都一样，' +
      '而且是 32 位的短地址（例如 0x500dcc）。说明里“地址每次都可能不同”说的是在 Linux 或 Windows 上直接运行的程序。',
  };

  function afterNextFrame(action) {
    requestAnimationFrame(function () {
      setTimeout(action, 0);
    });
  }

  if (testProgram !== null) {
    var scratch = new Folder(false);
    activeFolder = scratch;
    var before = params.get('before');
    var input = params.get('input') || '';
    var lines = input === '' ? [] : input.replace(/\n$/, '').split('\n');
    runLines = lines;
    var testSource = params.get('source');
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
        run(lastRun || testProgram, scratch, lines, false);
      };
      if (testSource !== null && params.get('check') === '1') {
        showDetails(testProgram, testSource);
        selfCheck(testProgram, testSource);
        return;
      }
      if (testSource !== null) {
        showDetails(testProgram, testSource);
        compileAndRun(testProgram, testSource, scratch, lines);
        return;
      }
      run(testProgram, scratch, lines, false, function () {
        showDetails(testProgram);
      });
    });
    return;
  }

  var folder = new Folder(true);
  activeFolder = folder;
  var chosen = null;
  function choose() {
    var wanted = decodeURIComponent(location.hash.slice(1));
    // Without a choice: a program that asks for input at once.
    var name = programs[wanted] ? wanted : 'letter_grade';
    chosen = name;
    showProgram(name);
    run(name, folder, null, false, function () {
      if (chosen === name) {
        showDetails(name);
      }
    });
    // What is typed from now on is the program's, even before it asks.
    typing.focus();
  }
  window.addEventListener('hashchange', choose);
  chooseLink = function (name) {
    if (name !== chosen) {
      history.pushState(null, '', '#' + name);
      choose();
    } else if (!typing.disabled) {
      typing.focus(); // the program shown already: no new run
    }
  };
  var welcomeKey = 'course-examples-welcomed';
  try {
    element('welcome').hidden = localStorage.getItem(welcomeKey) !== null;
  } catch (e) {
    element('welcome').hidden = false;
  }
  element('welcome-close').addEventListener('click', function () {
    element('welcome').hidden = true;
    try {
      localStorage.setItem(welcomeKey, '1');
    } catch (e) {
      // not kept: it shows again next time
    }
    typing.focus();
  });
  element('upload').addEventListener('change', function (event) {
    var chosenFiles = Array.from(event.target.files);
    event.target.value = '';
    Promise.all(
      chosenFiles.map(function (file) {
        return file.arrayBuffer().then(function (buffer) {
          return [file.name, new Uint8Array(buffer)];
        });
      }),
    ).then(function (read) {
      var refused = [];
      read.forEach(function (entry) {
        // A name the program can open in its folder, and at most 16 MB.
        if (/[\/\x00-\x1f]/.test(entry[0]) || entry[0] === '.' || entry[0] === '..' || entry[1].length > 16e6) {
          refused.push(entry[0]);
        } else {
          folder.change(entry[0], entry[1]);
        }
      });
      notice.textContent = refused.length > 0 ? '没有上传：' + refused.join('、') : '';
      showFiles(folder);
    });
  });
  element('run-again').addEventListener('click', function () {
    run(lastRun || chosen, folder, null, false);
    typing.focus();
  });
  element('reset-files').addEventListener('click', function () {
    if (!window.confirm('清空文件夹：删掉其中所有的文件。确定吗？')) {
      return;
    }
    var running = current !== null && !current.ended;
    folder.empty();
    showFiles(folder);
    if (running) {
      // Its folder is gone: the program starts again, on the empty one.
      run(lastRun || chosen, folder, null, false);
      typing.focus();
    }
  });
  // Another tab changed the folder.
  window.addEventListener('storage', function (event) {
    if (event.key === storageKey || event.key === generationKey || event.key === null) {
      folder.load();
      showFiles(folder);
    }
  });
  showFiles(folder);
  choose();
})();
