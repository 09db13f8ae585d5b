// The page side of the runtime's presentation (WebPresentation.cpp): the screen, the
// windows' canvases, and frames put into them. PresentStatus is Presentation.h's,
// written out by the build.
mergeInto(LibraryManager.library, {
  WebPresentationStart: function () {
    return typeof document !== 'undefined';
  },

  WebScreenSize: function (width, height) {
    if (typeof screen === 'undefined')
      return false;
    setValue(width, screen.width, 'i32');
    setValue(height, screen.height, 'i32');
    return true;
  },

  WebClientSize__deps: ['$WebWindows'],
  WebClientSize: function (handle, width, height) {
    const window = WebWindows.find(handle);
    if (!window)
      return false;
    setValue(width, window.canvas.width, 'i32');
    setValue(height, window.canvas.height, 'i32');
    return true;
  },

  // A canvas of the frame's size, off the page, to scale parts of frames from.
  $WebScaler: { canvas: null },

  // The canvas shows the pixels at window.presented as they were when last put, but in
  // the rows changed since; anything else drawn into it (WebBackend.js) forgets them.
  // The browser shows the canvas as it is at its next refresh.
  WebPutFrame__deps: ['$WebWindows', '$PresentStatus', '$WebScaler'],
  WebPutFrame: function (handle, pixels, width, height, source, dest, top, bottom) {
    const window = WebWindows.find(handle);
    if (!window)
      return PresentStatus.NoWindow;
    const shown = window.presented === pixels;
    window.presented = 0;
    if (!WebWindows.visible(window))
      return PresentStatus.NotVisible;
    const canvas = window.canvas;
    const whole = !source && !dest && canvas.width === width && canvas.height === height;
    if (whole && shown && top >= bottom) {
      window.presented = pixels;
      return PresentStatus.Shown;
    }
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    const context = WebWindows.context(window);
    if (whole) {
      window.presented = pixels;
      if (shown)
        context.putImageData(image, 0, 0, 0, top, width, bottom - top);
      else
        context.putImageData(image, 0, 0);
      return PresentStatus.Shown;
    }
    // A RECT is four 32-bit integers: left, top, right, bottom. (No destructuring:
    // emscripten's minifier of this age mangles it.)
    const rect = (pointer, wide, high) => pointer
      ? { left: HEAP32[pointer >> 2], top: HEAP32[(pointer >> 2) + 1], right: HEAP32[(pointer >> 2) + 2],
        bottom: HEAP32[(pointer >> 2) + 3] }
      : { left: 0, top: 0, right: wide, bottom: high };
    const from = rect(source, width, height);
    const to = rect(dest, canvas.width, canvas.height);
    if (from.right <= from.left || from.bottom <= from.top || to.right <= to.left || to.bottom <= to.top)
      return PresentStatus.Shown;
    if (!WebScaler.canvas)
      WebScaler.canvas = document.createElement('canvas');
    const scaler = WebScaler.canvas;
    if (scaler.width !== width || scaler.height !== height) {
      scaler.width = width;
      scaler.height = height;
    }
    scaler.getContext('2d').putImageData(image, 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(scaler, from.left, from.top, from.right - from.left, from.bottom - from.top, to.left, to.top,
      to.right - to.left, to.bottom - to.top);
    return PresentStatus.Shown;
  },
});
