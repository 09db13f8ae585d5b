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

  WebPutFrame__deps: ['$WebWindows', '$PresentStatus', '$WebScaler'],
  WebPutFrame: function (handle, pixels, width, height, source, dest) {
    const window = WebWindows.find(handle);
    if (!window)
      return PresentStatus.NoWindow;
    if (!WebWindows.visible(window))
      return PresentStatus.NotVisible;
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    const context = WebWindows.context(window);
    const canvas = window.canvas;
    if (!source && !dest && canvas.width === width && canvas.height === height) {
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
