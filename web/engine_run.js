// One run of the program: a fresh engine (createRowkin, emscripten's module), `files` written
// into its working directory, the command line `args`, and the files named in `results` read
// back (null where none was written). The console's lines, standard output and standard error
// as they came, are one text. Runs on the page and on its worker alike.
'use strict';

self.kinloomRunProgram = async function (args, files, results) {
  const lines = [];
  let status = null;
  const engine = await createRowkin({
    noInitialRun: true,
    print: (line) => lines.push(line),
    printErr: (line) => lines.push(line),
    stdin: () => null,
    onExit: (code) => {
      status = code;
    },
  });
  engine.FS.mkdir('/work');
  engine.FS.chdir('/work');
  for (const [name, data] of Object.entries(files)) engine.FS.writeFile(name, data);
  try {
    const returned = engine.callMain(args);
    if (status === null) status = returned;
  } catch (e) {
    if (status === null) {
      lines.push('*** The engine stopped: ' + (e && e.message ? e.message : String(e)));
      status = 1;
    }
  }
  const out = {};
  for (const name of results) {
    try {
      out[name] = engine.FS.readFile(name);
    } catch (e) {
      out[name] = null;
    }
  }
  const memory = engine.HEAPU8 ? engine.HEAPU8.length : null;
  return { status, console: lines.length ? lines.join('\n') + '\n' : '', files: out, memory };
};
