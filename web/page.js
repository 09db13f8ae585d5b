// The page around fishtank: it lays the program's pictures into the program's current
// folder before the program starts, as a desktop program finds them beside it, and says
// what became of the program. The program's window appears in the page once it runs.
'use strict';

function showStatus(text) {
  document.getElementById('status').textContent = text;
}

// The file name from the server into the program's folder, if the server has it: no
// more of it than the program reads of a picture, however large it is there.
async function layProgramFile(name, limit) {
  const response = await fetch(name);
  if (!response.ok)
    return;
  const reader = response.body.getReader();
  const chunks = [];
  let size = 0;
  while (size < limit) {
    const { done, value } = await reader.read();
    if (done)
      break;
    chunks.push(value.subarray(0, limit - size));
    size += chunks[chunks.length - 1].length;
  }
  await reader.cancel();
  const data = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    data.set(chunk, at);
    at += chunk.length;
  }
  Module.FS.writeFile(name, data);
}

var Module = {
  // The name the program's notes on the console begin with.
  thisProgram: 'fishtank',
  // The program starts once its files are in its folder.
  noInitialRun: true,
  // The files of the program's folder (programFiles, from program-files.js, which the
  // build writes): those of them the server has are the program's.
  onRuntimeInitialized: () => {
    const limit = Module._WebPictureFileLimit() >>> 0;
    Promise.allSettled(programFiles.map((name) => layProgramFile(name, limit))).then(() => {
      showStatus('');
      Module.callMain();
    });
  },
  // The page keeps the exit code where its tests read it.
  onExit: (code) => {
    document.body.dataset.exitCode = code;
    showStatus(`fishtank has ended (exit code ${code}).`);
  },
  onAbort: (reason) => {
    document.body.dataset.exitCode = 'abort';
    showStatus(`fishtank stopped with an error: ${reason}`);
  },
};
