// The page's windows, by handle: what the window toolkit makes (a frame element with a
// canvas for the client area) and what the Direct3D runtime draws into. The two never
// see each other; they meet here, as they meet in the window system elsewhere.
mergeInto(LibraryManager.library, {
  $WebWindows: {
    // By handle. (emscripten writes this object out as a literal, so no Map.)
    windows: {},
    lastHandle: 0,

    // Takes a frame element and its client-area canvas; returns the new handle.
    add: function (frame, canvas) {
      const handle = ++WebWindows.lastHandle;
      // presented: the frame the canvas shows (WebPresentation.js), none yet.
      WebWindows.windows[handle] = { frame: frame, canvas: canvas, enabled: true, presented: 0 };
      return handle;
    },
    remove: function (handle) {
      delete WebWindows.windows[handle];
    },
    // { frame, canvas }, or undefined for no such window.
    find: function (handle) {
      return WebWindows.windows[handle];
    },
    // The client area's drawing context, the same for everyone who draws into it.
    context: function (window) {
      return window.canvas.getContext('2d', { alpha: false });
    },
    // Whether the window can be seen: shown, and the page itself not hidden.
    visible: function (window) {
      return !window.frame.hidden && document.visibilityState !== 'hidden';
    },
    // Whether the window by this handle takes input (Window.cpp); no window takes none.
    takesInput: function (handle) {
      const window = WebWindows.find(handle);
      return window !== undefined && window.enabled;
    },
  },

  // EnableWindow and IsWindowEnabled (Window.cpp).
  WebEnableWindow__deps: ['$WebWindows'],
  WebEnableWindow: function (handle, enable) {
    const window = WebWindows.find(handle);
    if (!window)
      return false;
    const wasDisabled = !window.enabled;
    window.enabled = !!enable;
    return wasDisabled;
  },

  WebIsWindowEnabled__deps: ['$WebWindows'],
  WebIsWindowEnabled: function (handle) {
    return WebWindows.takesInput(handle);
  },
});
