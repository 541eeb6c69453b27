// The console of a program in the page: the bytes it writes to standard
// output and standard error go to Module.writeOutput(fd, bytes) as they are
// (GBK, unsigned), and a read of standard input first flushes standard
// output, so that a prompt without a newline shows, then waits for
// Module.readInput(deliver) to hand over the next typed line (an empty array
// is the end of input). Every other descriptor is a file of the program's
// folder, as usual.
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
    return Asyncify.handleSleep(function (wakeUp) {
      _fflush(0);
      Module['readInput'](function (bytes) {
        var done = 0;
        for (var i = 0; i < iovcnt && done < bytes.length; i++) {
          var pointer = HEAP32[(iov + i * 8) >> 2];
          var length = HEAP32[(iov + i * 8 + 4) >> 2];
          var count = Math.min(length, bytes.length - done);
          HEAPU8.set(bytes.subarray(done, done + count), pointer);
          done += count;
        }
        HEAP32[pnum >> 2] = done;
        wakeUp(0);
      });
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
