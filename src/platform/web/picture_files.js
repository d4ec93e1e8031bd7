// The C library's file calls, over the page's two pictures alone: read
// only, from the bytes fetched with the page (picture_files.pre.js). This is
// all that reading a picture needs, in place of the whole file system that
// Emscripten would otherwise ship.
mergeInto(LibraryManager.library, {
  // fd -> {bytes, position}; 0 to 2 are the console's.
  $openPictures: {},
  $nextPictureFd: 3,

  __syscall_open__deps: ['$openPictures', '$nextPictureFd'],
  __syscall_open: function (path, flags, varargs) {
    var name = UTF8ToString(path).replace(/^(\.?\/)+/, '');
    if ((flags & 3) !== 0) return -{{{ cDefine('EROFS') }}};
    var files = Module['pictureFiles'];
    var bytes = Module['pictureBytes'];
    for (var i = 0; bytes && i < files.length; ++i) {
      if (files[i]['filename'] === '/' + name) {
        var fd = nextPictureFd++;
        openPictures[fd] = {bytes: bytes.subarray(files[i]['start'], files[i]['end']), position: 0};
        return fd;
      }
    }
    return -{{{ cDefine('ENOENT') }}};
  },

  fd_read__deps: ['$openPictures'],
  fd_read: function (fd, iov, iovcnt, pnum) {
    var file = openPictures[fd];
    if (!file) return {{{ cDefine('EBADF') }}};
    var total = 0;
    for (var i = 0; i < iovcnt; ++i) {
      var start = HEAPU32[(iov + i * 8) >> 2];
      var length = HEAPU32[(iov + i * 8 + 4) >> 2];
      var part = file.bytes.subarray(file.position, file.position + length);
      HEAPU8.set(part, start);
      file.position += part.length;
      total += part.length;
      if (part.length < length) break;
    }
    HEAPU32[pnum >> 2] = total;
    return 0;
  },

  fd_seek__deps: ['$openPictures'],
  fd_seek: function (fd, offset_low, offset_high, whence, newOffset) {
    var file = openPictures[fd];
    if (!file) return {{{ cDefine('ESPIPE') }}};
    var offset = offset_high * 4294967296 + (offset_low >>> 0);
    var base = whence === 0 ? 0 : whence === 1 ? file.position : whence === 2 ? file.bytes.length : NaN;
    var position = base + offset;
    if (!(position >= 0)) return {{{ cDefine('EINVAL') }}};
    file.position = position;
    HEAPU32[newOffset >> 2] = position >>> 0;
    HEAPU32[(newOffset + 4) >> 2] = Math.floor(position / 4294967296);
    return 0;
  },

  fd_close__deps: ['$openPictures'],
  fd_close: function (fd) {
    if (!openPictures[fd]) return {{{ cDefine('EBADF') }}};
    delete openPictures[fd];
    return 0;
  },

  __syscall_fcntl64: function (fd, cmd, varargs) { return 0; },

  // The console is a terminal, as it was; a picture is not.
  __syscall_ioctl: function (fd, op, varargs) { return fd < 3 ? 0 : -{{{ cDefine('ENOTTY') }}}; },
});
