// The console of a program in the page. The bytes it writes to standard
// output and standard error go to Module.writeOutput(fd, bytes) as they are
// (GBK, unsigned). Standard input is Module.standardInput (StandardInput of
// page/worker.js): a read takes what it holds, at most one typed line, and
// when it holds nothing the read first flushes standard output, so that a
// prompt without a newline shows, then sleeps (asyncify) until the next
// line or the end of input arrives. Every other descriptor is a file of the
// program's folder, as usual.
mergeInto(LibraryManager.library, {
  fd_read__deps: ['$FS', '$SYSCALLS', '$Asyncify', 'fflush'],
  fd_read: function (fd, iov, iovcnt, pnum) {
    if (fd !== 0) {
      try {
        var stream = SYSCALLS.getStreamFromFD(fd);
        HEAP32[pnum >> 2] = SYSCALLS.doReadv(stream, iov, iovcnt);
        return 0;
      } catch (e) {
        if (!(e instanceof FS.ErrnoError)) throw e;
        return e.errno;
      }
    }
    // Always through handleSleep: asyncify calls this import once more when
    // it rewinds, and that call must not read again.
    return Asyncify.handleSleep(function (wakeUp) {
      var input = Module['standardInput'];
      function deliver() {
        var buffers = [];
        for (var i = 0; i < iovcnt; i++) {
          var pointer = HEAP32[(iov + i * 8) >> 2];
          var length = HEAP32[(iov + i * 8 + 4) >> 2];
          buffers.push(HEAPU8.subarray(pointer, pointer + length));
        }
        HEAP32[pnum >> 2] = input.readInto(buffers);
        wakeUp(0);
      }
      if (input.holds()) {
        deliver();
      } else {
        _fflush(0);
        input.wait(deliver);
      }
    });
  },
  fd_write__deps: ['$FS', '$SYSCALLS'],
  fd_write: function (fd, iov, iovcnt, pnum) {
    if (fd !== 1 && fd !== 2) {
      try {
        var stream = SYSCALLS.getStreamFromFD(fd);
        HEAP32[pnum >> 2] = SYSCALLS.doWritev(stream, iov, iovcnt);
        return 0;
      } catch (e) {
        if (!(e instanceof FS.ErrnoError)) throw e;
        return e.errno;
      }
    }
    var written = 0;
    for (var i = 0; i < iovcnt; i++) {
      var pointer = HEAP32[(iov + i * 8) >> 2];
      var length = HEAP32[(iov + i * 8 + 4) >> 2];
      if (length > 0) {
        Module['writeOutput'](fd, HEAPU8.slice(pointer, pointer + length));
      }
      written += length;
    }
    HEAP32[pnum >> 2] = written;
    return 0;
  },
});
