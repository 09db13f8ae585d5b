// The page around fishtank: it lays the program's pictures into the program's current
// folder before the program starts, as a desktop program finds them beside it, and says
// what became of the program. The program's window appears in the page once it runs.
'use strict';

function showStatus(text) {
  document.getElementById('status').textContent = text;
}

var Module = {
  // The name the program's notes on the console begin with.
  thisProgram: 'fishtank',
  // The files of the program's folder (programFiles, from program-files.js, which the
  // build writes): those of them the server has are the program's.
  preRun: [() => {
    Module.addRunDependency('program files');
    const fetched = programFiles.map((name) => fetch(name)
      .then((response) => (response.ok ? response.arrayBuffer() : null))
      .then((data) => {
        if (data)
          Module.FS.writeFile(name, new Uint8Array(data));
      }));
    Promise.allSettled(fetched).then(() => Module.removeRunDependency('program files'));
  }],
  onRuntimeInitialized: () => showStatus(''),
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
