// The page around fishtank: it lays the program's pictures into the program's current
// folder before the program starts, as a desktop program finds them beside it, and says
// what became of the program. The program's window appears in the page once it runs.
'use strict';

// The program's own files, beside the page.
const programScript = 'fishtank.js';
const programCode = 'fishtank.wasm';

// What the page says of the program, in the page and, once it is over, as its title
// too: the title was the program's caption while it ran.
function showStatus(text, { over = false } = {}) {
  document.getElementById('status').textContent = text;
  if (over)
    document.title = text;
}

function cannotLoad(what) {
  showStatus(`fishtank could not be loaded: ${what}. Reload the page to try again.`, { over: true });
}

// The file name from the server into the program's folder, if the server has it: no
// more of it than the program reads of a picture, however large it is there. The file
// is written as it arrives into one buffer of the program's file system, of the size
// the server announces (within the limit) where it does.
async function layProgramFile(name, limit) {
  const response = await fetch(name);
  if (!response.ok)
    return;
  const announced = Number(response.headers.get('Content-Length'));
  const file = Module.FS.open(name, 'w');
  try {
    if (announced > 0)
      Module.FS.ftruncate(file.fd, Math.min(announced, limit));
    const reader = response.body.getReader();
    let size = 0;
    while (size < limit) {
      const { done, value } = await reader.read();
      if (done)
        break;
      const part = value.subarray(0, limit - size);
      Module.FS.write(file, part, 0, part.length, size);
      size += part.length;
    }
    await reader.cancel();
    // A server that sent less than it announced: the file is what came.
    Module.FS.ftruncate(file.fd, size);
  } finally {
    Module.FS.close(file);
  }
}

var Module = {
  // The name the program's notes on the console begin with.
  thisProgram: 'fishtank',
  // The program starts once its files are in its folder.
  noInitialRun: true,
  // The program's code is fetched here, so that a failure to fetch or compile it is said
  // on the page rather than left as a rejection nobody handles.
  instantiateWasm: (imports, instantiated) => {
    fetch(programCode)
      .then((response) => {
        if (!response.ok)
          throw new Error(`the server answered ${response.status} ${response.statusText}`.trimEnd());
        return WebAssembly.instantiateStreaming(response, imports);
      })
      .then((result) => instantiated(result.instance, result.module))
      .catch((error) => cannotLoad(`${programCode}: ${error.message}`));
    return {};
  },
  // The files of the program's folder (programFiles, from program-files.js, which the
  // build writes): those of them the server has are the program's.
  // The service worker keeps the page for offline use, and no more of a file than the
  // program reads of a picture. Registering it again checks it for an update, which
  // fails without a network; the worker registered before goes on.
  onRuntimeInitialized: () => {
    const limit = Module._WebPictureFileLimit() >>> 0;
    if ('serviceWorker' in navigator)
      navigator.serviceWorker.register(`service-worker.js?limit=${limit}`).catch((error) =>
        console.warn(`fishtank's service worker was not registered or updated: ${error.message}`));
    Promise.allSettled(programFiles.map((name) => layProgramFile(name, limit))).then(() => {
      showStatus('');
      Module.callMain();
    });
  },
  // The page keeps the exit code where its tests read it.
  onExit: (code) => {
    document.body.dataset.exitCode = code;
    showStatus(`fishtank has ended (exit code ${code}).`, { over: true });
  },
  onAbort: (reason) => {
    document.body.dataset.exitCode = 'abort';
    showStatus(`fishtank stopped with an error: ${reason}`, { over: true });
  },
};

// A page opened from a file cannot fetch the program's code or pictures (the browser
// allows a file address no requests), so it says how to serve it instead of starting.
function start() {
  if (location.protocol === 'file:') {
    showStatus('fishtank runs only when its page is served: run scripts/run-web.sh and open the address it ' +
      'prints.', { over: true });
    return;
  }
  const script = document.createElement('script');
  script.src = programScript;
  script.addEventListener('error', () => cannotLoad(`${programScript} did not arrive`));
  document.head.append(script);
}

document.addEventListener('DOMContentLoaded', start);
