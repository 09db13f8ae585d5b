// Prints the functions of the JavaScript libraries named on the command line with which
// a program waits, one a line: those that depend on Asyncify. It runs each library as
// emscripten does, into a library object of its own, and reads what they added.
'use strict';
const fs = require('fs');
const vm = require('vm');

const library = {};
const context = vm.createContext({
  LibraryManager: { library },
  mergeInto: (into, added) => Object.assign(into, added),
});
for (const file of process.argv.slice(2)) {
  vm.runInContext(fs.readFileSync(file, 'utf8'), context, { filename: file });
}
for (const [key, deps] of Object.entries(library)) {
  if (key.endsWith('__deps') && deps.includes('$Asyncify')) {
    console.log(key.slice(0, -'__deps'.length));
  }
}
