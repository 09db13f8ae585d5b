// The page side of the toolkit's web backend (WebBackend.cpp): windows as framed
// elements of the page, the page's events in one queue, and the waits of the message
// loop, during which the program's stack is put aside (Asyncify) and the page lives on.
mergeInto(LibraryManager.library, {
  $WebToolkit__deps: ['$WebWindows', '$WebModifier', '$callUserCallback'],
  $WebToolkit: {
    queue: [],
    // Resumes the program where it waits for an event, while it does.
    waiting: null,
    // The page's turn between two idle passes: a message the page sends itself is a
    // task of its own with no delay (setTimeout's would grow to 4 ms once nested), after
    // which the program is resumed.
    turn: null,
    resumeAfterTurn: null,
    // The window that keys go to: the one shown last.
    active: 0,

    post: function (event) {
      WebToolkit.queue.push(event);
      const resume = WebToolkit.waiting;
      if (resume) {
        WebToolkit.waiting = null;
        callUserCallback(resume);
      }
    },

    keyDown: function (event) {
      // A message box has the keyboard while it is open; a disabled window takes none.
      if (!WebWindows.takesInput(WebToolkit.active) ||
        (event.target instanceof Element && event.target.closest('dialog')))
        return;
      WebToolkit.post({
        type: 'keydown',
        window: WebToolkit.active,
        // WebModifier is KeyMap.h's, written out by the build.
        modifiers: (event.shiftKey ? WebModifier.WebShift : 0) | (event.altKey ? WebModifier.WebAlt : 0) |
          (event.ctrlKey ? WebModifier.WebControl : 0),
        code: event.code,
        key: event.key,
      });
    },

    // A page that is hidden (its tab in the background, its browser minimised) is a
    // desktop whose windows are all minimised.
    visibilityChanged: function () {
      const type = document.visibilityState === 'hidden' ? 'minimized' : 'restored';
      for (const handle of Object.keys(WebWindows.windows))
        if (!WebWindows.windows[handle].frame.hidden)
          WebToolkit.post({ type: type, window: Number(handle) });
    },
  },

  WebToolkitOpen__deps: ['$WebToolkit'],
  WebToolkitOpen: function () {
    if (typeof document === 'undefined')
      return false;
    WebToolkit.turn = new MessageChannel();
    WebToolkit.turn.port1.onmessage = () => {
      const resume = WebToolkit.resumeAfterTurn;
      WebToolkit.resumeAfterTurn = null;
      if (resume)
        callUserCallback(resume);
    };
    document.addEventListener('keydown', WebToolkit.keyDown);
    document.addEventListener('visibilitychange', WebToolkit.visibilityChanged);
    return true;
  },

  WebToolkitClose__deps: ['$WebToolkit'],
  WebToolkitClose: function () {
    WebToolkit.turn.port1.close();
    document.removeEventListener('keydown', WebToolkit.keyDown);
    document.removeEventListener('visibilitychange', WebToolkit.visibilityChanged);
  },

  // A hidden window: a frame with a caption bar and a close button around a canvas of
  // the client area's size. The page's style gives it its look and its place.
  WebNewWindow__deps: ['$WebToolkit', '$WebWindows'],
  WebNewWindow: function (width, height, caption) {
    const frame = document.createElement('section');
    frame.className = 'window';
    frame.hidden = true;
    const bar = document.createElement('header');
    const title = document.createElement('h1');
    title.textContent = UTF8ToString(caption);
    const close = document.createElement('button');
    close.className = 'close';
    close.title = 'Close';
    close.textContent = '\u00d7';
    bar.append(title, close);
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    frame.append(bar, canvas);
    document.body.append(frame);
    const handle = WebWindows.add(frame, canvas);
    close.addEventListener('click', () => {
      if (WebWindows.takesInput(handle))
        WebToolkit.post({ type: 'close', window: handle });
    });
    return handle;
  },

  WebDeleteWindow__deps: ['$WebToolkit', '$WebWindows'],
  WebDeleteWindow: function (handle) {
    const window = WebWindows.find(handle);
    if (!window)
      return;
    window.frame.remove();
    WebWindows.remove(handle);
    if (WebToolkit.active === handle)
      WebToolkit.active = 0;
  },

  // The caption is the page's title as well.
  WebSetCaption__deps: ['$WebWindows'],
  WebSetCaption: function (handle, caption) {
    const window = WebWindows.find(handle);
    if (!window)
      return;
    const text = UTF8ToString(caption);
    window.frame.querySelector('h1').textContent = text;
    document.title = text;
  },

  WebShowWindow__deps: ['$WebToolkit', '$WebWindows'],
  WebShowWindow: function (handle, shown) {
    const window = WebWindows.find(handle);
    if (!window)
      return;
    window.frame.hidden = !shown;
    if (shown)
      WebToolkit.active = handle;
    else if (WebToolkit.active === handle)
      WebToolkit.active = 0;
  },

  WebResizeClient__deps: ['$WebWindows'],
  WebResizeClient: function (handle, width, height) {
    const window = WebWindows.find(handle);
    if (!window)
      return;
    window.canvas.width = width;
    window.canvas.height = height;
    window.presented = 0;
  },

  WebFillWindow__deps: ['$WebWindows'],
  WebFillWindow: function (handle, red, green, blue) {
    const window = WebWindows.find(handle);
    if (!window)
      return;
    const context = WebWindows.context(window);
    context.fillStyle = `rgb(${red}, ${green}, ${blue})`;
    context.fillRect(0, 0, window.canvas.width, window.canvas.height);
    window.presented = 0;
  },

  WebDesktopSize: function (width, height) {
    setValue(width, document.documentElement.clientWidth, 'i32');
    setValue(height, document.documentElement.clientHeight, 'i32');
  },

  WebTakeEvent__deps: ['$WebToolkit'],
  WebTakeEvent: function (type, typeSize, window, modifiers, code, codeSize, key, keySize) {
    const event = WebToolkit.queue.shift();
    if (!event)
      return false;
    stringToUTF8(event.type, type, typeSize);
    setValue(window, event.window, 'i32');
    setValue(modifiers, event.modifiers || 0, 'i32');
    stringToUTF8(event.code || '', code, codeSize);
    stringToUTF8(event.key || '', key, keySize);
    return true;
  },

  // A hidden page is a desktop whose windows are all minimised: nothing runs there until
  // something happens, the page showing again among it.
  WebYield__deps: ['$Asyncify', '$WebToolkit'],
  WebYield: function () {
    Asyncify.handleSleep((resume) => {
      if (document.visibilityState === 'hidden' && WebToolkit.queue.length === 0) {
        WebToolkit.waiting = resume;
        return;
      }
      WebToolkit.resumeAfterTurn = resume;
      WebToolkit.turn.port2.postMessage(null);
    });
  },

  WebWaitForEvent__deps: ['$Asyncify', '$WebToolkit'],
  WebWaitForEvent: function () {
    Asyncify.handleSleep((resume) => {
      if (WebToolkit.queue.length > 0)
        resume();
      else
        WebToolkit.waiting = resume;
    });
  },
});
