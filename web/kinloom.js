// The page: the program's engine (createRowkin, emscripten's module) run on files written into
// its in-memory file system, window.kinloom for scripts and tests, and the page's controls.
'use strict';

(function () {
  const utf8 = new TextDecoder('utf-8');
  const encoder = new TextEncoder();

  function bytesOf(data) {
    if (data == null) return null;
    if (typeof data === 'string') return encoder.encode(data);
    if (data instanceof Uint8Array) return data;
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    throw new TypeError('bytes must be a Uint8Array, an ArrayBuffer or a string');
  }

  function textOf(data) {
    return typeof data === 'string' ? data : utf8.decode(data);
  }

  // The input's name as the engine gets it: the last part of the name, never empty.
  function fileName(name) {
    const last = String(name || 'input.txt').split(/[\\/]/).pop();
    return last === '' || last === '.' || last === '..' ? 'input.txt' : last;
  }

  function stem(name) {
    const dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) : name;
  }

  // One run of the program (kinloomRunProgram, engine_run.js) on a worker thread of its own,
  // so that the page answers while a large file converts; on the page's thread where no
  // worker can start.
  let worker = null;
  let workerFailed = typeof Worker !== 'function';
  let nextRun = 0;
  const pending = new Map();

  function startWorker() {
    const source = [
      document.getElementById('engine').textContent,
      document.getElementById('engine-run').textContent,
      '(' + workerMain.toString() + ')();',
    ].join('\n;\n');
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (e) => {
      const run = pending.get(e.data.id);
      pending.delete(e.data.id);
      if (run) run.resolve(e.data.result);
    };
    worker.onerror = (e) => {
      e.preventDefault();
      worker = null;
      workerFailed = true;
      for (const run of pending.values()) run.reject(new Error(e.message || 'the worker stopped'));
      pending.clear();
    };
  }

  // The worker's side: runs what the page asks and hands the files back.
  function workerMain() {
    self.onmessage = async (e) => {
      const { id, args, files, results } = e.data;
      let result;
      try {
        result = await self.kinloomRunProgram(args, files, results);
      } catch (err) {
        result = { status: 1, console: '*** The engine stopped: ' + err + '\n', files: {}, memory: null };
      }
      const transfer = Object.values(result.files).filter(Boolean).map((b) => b.buffer);
      self.postMessage({ id, result }, transfer);
    };
  }

  async function runProgram(args, files, results) {
    const data = {};
    for (const [name, bytes] of Object.entries(files)) data[name] = bytesOf(bytes);
    if (!workerFailed && window.kinloom.worker !== false) {
      try {
        if (!worker) startWorker();
        const id = ++nextRun;
        const result = await new Promise((resolve, reject) => {
          pending.set(id, { resolve, reject });
          worker.postMessage({ id, args, files: data, results });
        });
        return { ...result, thread: 'worker' };
      } catch (e) {
        workerFailed = true;
      }
    }
    return { ...(await window.kinloomRunProgram(args, data, results)), thread: 'page' };
  }

  function optionList(options) {
    if (options == null) return [];
    if (!Array.isArray(options)) throw new TypeError('options must be an array of strings');
    return options.map(String);
  }

  // The descriptor --make-descriptor writes for the input. Of the run's options the maker takes
  // only the character set; it finds the others itself and writes them into the descriptor.
  async function makeDescriptor({ name, bytes, options }) {
    const input = fileName(name);
    const dsc = stem(input) + '.DSC';
    const forMaker = optionList(options).filter((o) => o.startsWith('--encoding='));
    const r = await runProgram(
      [...forMaker, '--make-descriptor', '-o', dsc, input],
      { [input]: bytes },
      [dsc]
    );
    return {
      status: r.status,
      descriptor: r.files[dsc] ? utf8.decode(r.files[dsc]) : null,
      console: r.console,
    };
  }

  // The descriptor given, or the maker's when none is.
  async function descriptorFor(input, bytes, descriptor, options) {
    if (descriptor != null) return { descriptor: bytesOf(descriptor), console: '' };
    const made = await makeDescriptor({ name: input, bytes, options });
    if (made.descriptor === null) return { descriptor: null, console: made.console, status: made.status };
    return { descriptor: encoder.encode(made.descriptor), console: made.console };
  }

  // --check: what the program understood and what a conversion would give.
  async function check({ name, bytes, descriptor, options }) {
    const input = fileName(name);
    const dsc = stem(input) + '.DSC';
    const d = await descriptorFor(input, bytes, descriptor, options);
    if (d.descriptor === null) return { status: d.status, descriptor: null, console: d.console };
    const r = await runProgram(
      [...optionList(options), '--check', input, dsc],
      { [input]: bytes, [dsc]: d.descriptor },
      []
    );
    return { status: r.status, descriptor: textOf(d.descriptor), console: d.console + r.console };
  }

  // A conversion: the GEDCOM file and the report as CSV, as the program writes them for
  // `rowkin OPTIONS --report=NAME.report.csv NAME NAME.DSC`.
  async function convert({ name, bytes, descriptor, options }) {
    const input = fileName(name);
    const base = stem(input);
    const dsc = base + '.DSC', ged = base + '.GED', report = base + '.report.csv';
    const d = await descriptorFor(input, bytes, descriptor, options);
    if (d.descriptor === null)
      return { status: d.status, ged: null, descriptor: null, console: d.console, report: null };
    const r = await runProgram(
      [...optionList(options), '--report=' + report, input, dsc],
      { [input]: bytes, [dsc]: d.descriptor },
      [ged, report]
    );
    return {
      status: r.status,
      ged: r.files[ged],
      descriptor: textOf(d.descriptor),
      console: d.console + r.console,
      report: r.files[report],
      memory: r.memory,
      thread: r.thread,
    };
  }

  // kinloom.worker = false runs the engine on the page's own thread.
  window.kinloom = { convert, check, makeDescriptor, run: runProgram, worker: true };

  // ---- The descriptor as a table of columns ----------------------------------------------

  const EVENTS = [
    ['BIRT', 'birth'],
    ['CHR', 'christening'],
    ['BAPM', 'baptism'],
    ['DEAT', 'death'],
    ['BURI', 'burial'],
    ['MARR', 'marriage'],
    ['DIV', 'divorce'],
  ];
  const SINGLE = { REFN: 1, FATHER: 1, MOTHER: 1, SPOUSE: 1, OCCU: 1 };  // counted from 1

  function roleChoices(extraEvents) {
    const choices = [
      ['', 'not used'],
      ['REFN', 'number of the person'],
      ['SURNAME', 'surname'],
      ['GIVEN', 'given name'],
      ['MIDDLE', 'middle name'],
      ['SURNAME2', 'surname, its second part'],
      ['WHOLE', 'whole name'],
      ['SEX', 'sex'],
      ['FATHER', 'father (number)'],
      ['MOTHER', 'mother (number)'],
      ['SPOUSE', 'spouse (numbers)'],
    ];
    const events = EVENTS.slice();
    for (const tag of extraEvents) if (!events.some((e) => e[0] === tag)) events.push([tag, tag]);
    for (const [tag, label] of events) {
      choices.push(['EVENT:' + tag + ':date', label + ': date']);
      choices.push(['EVENT:' + tag + ':place', label + ': place']);
    }
    choices.push(['OCCU', 'occupation'], ['NOTE', 'note'], ['TAG', 'a tag (name it)']);
    return choices;
  }

  // The descriptor's lines made into one role per column; what is not a column's role (DEL,
  // SUBMTR, a line the table cannot show) is kept as written.
  function parseDescriptor(text) {
    const model = { del: ',', roles: [], kept: [], events: [] };
    const setRole = (col, role, extra) => {
      if (!(col >= 1)) return;
      if (model.roles[col - 1] && model.roles[col - 1].role) return;
      model.roles[col - 1] = { role, extra: extra || '' };
    };
    for (const raw of text.split(/\r?\n/)) {
      const line = raw.replace(/^[ ]+/, '');
      if (/^END\s*$/i.test(line)) break;
      if (line === '' || line[0] === ';') continue;
      const eq = line.indexOf('=');
      if (eq < 0) continue;
      const key = line.slice(0, eq).trim().toUpperCase();
      const value = line.slice(eq + 1);
      const parts = value.split(',');
      const num = (s) => (/^\s*\d+\s*$/.test(s || '') ? parseInt(s, 10) : 0);
      if (key === 'DEL') {
        model.del = value;
      } else if (key === 'NAME') {
        // The order code may stand anywhere among the fields; the last one counts.
        let order = 'FML';
        const fieldParts = [];
        for (const p of parts) {
          if (/^\d/.test(p) || p === '') fieldParts.push(p);
          else order = p.trim().toUpperCase();
        }
        const fields = fieldParts.map(num);
        const whole = /^(GIVEN-FIRST|SURNAME-FIRST|SURNAME-COMMA)$/.test(order);
        if (whole || (fieldParts.length === 1 && fields[0] > 0)) {
          setRole(fields[0], 'WHOLE', whole ? order : '');
        } else {
          // FLL and LLF: the surname's second part follows its first.
          let surnames = 0;
          fields.forEach((col, k) => {
            const letter = order[k];
            if (!(col > 0) || !letter || !'FML'.includes(letter)) return;
            const role = letter === 'F' ? 'GIVEN' : letter === 'M' ? 'MIDDLE'
              : surnames++ > 0 ? 'SURNAME2' : 'SURNAME';
            setRole(col, role);
          });
        }
      } else if (key === 'SEX') {
        setRole(num(parts[0]), 'SEX', parts.slice(1).join(','));
      } else if (key in SINGLE) {
        setRole(num(parts[0]), key);
      } else if (key === 'EVENT') {
        const tag = parts[0].trim().toUpperCase();
        if (!model.events.includes(tag)) model.events.push(tag);
        setRole(num(parts[1]), 'EVENT:' + tag + ':date');
        for (const p of parts.slice(2)) setRole(num(p), 'EVENT:' + tag + ':place');
      } else if (key === 'SUBMTR') {
        model.kept.push(line);
      } else if (/^\s*\d+\s*$/.test(value)) {
        // A pass-through tag, its field counted from 0.
        setRole(num(value) + 1, key === 'NOTE' ? 'NOTE' : 'TAG', key === 'NOTE' ? '' : line.slice(0, eq).trim());
      } else {
        model.kept.push(line);
      }
    }
    return model;
  }

  // The descriptor the table tells.
  function descriptorOf(model, options, inputName) {
    const out = ['; Record descriptor of ' + inputName + ', set in the Kinloom page.'];
    if (options.length) out.push('; Convert it with ' + options.join(' ') + '.');
    out.push('DEL=' + model.del);
    const first = {};
    const events = [];
    const eventParts = {};
    model.roles.forEach((r, i) => {
      if (!r || !r.role) return;
      const col = i + 1;
      if (r.role.startsWith('EVENT:')) {
        const [, tag, part] = r.role.split(':');
        if (!eventParts[tag]) {
          eventParts[tag] = { date: '', places: [] };
          events.push(tag);
        }
        if (part === 'date' && !eventParts[tag].date) eventParts[tag].date = String(col);
        if (part === 'place') eventParts[tag].places.push(String(col));
      } else if (r.role !== 'TAG' && !(r.role in first)) {
        first[r.role] = { col, extra: r.extra };
      }
    });
    const at = (role) => (first[role] ? String(first[role].col) : '');
    if (first.REFN) out.push('REFN=' + at('REFN'));
    if (first.SURNAME2)
      out.push('NAME=' + at('GIVEN') + ',' + at('SURNAME') + ',' + at('SURNAME2') + ',FLL');
    else if (first.GIVEN || first.MIDDLE || first.SURNAME)
      out.push('NAME=' + at('GIVEN') + ',' + at('MIDDLE') + ',' + at('SURNAME') + ',FML');
    else if (first.WHOLE)
      out.push('NAME=' + at('WHOLE') + (first.WHOLE.extra ? ',' + first.WHOLE.extra : ''));
    if (first.SEX) out.push('SEX=' + at('SEX') + (first.SEX.extra ? ',' + first.SEX.extra : ''));
    for (const key of ['FATHER', 'MOTHER', 'OCCU'])
      if (first[key]) out.push(key + '=' + at(key));
    for (const tag of events) {
      const e = eventParts[tag];
      out.push('EVENT=' + [tag, e.date, ...e.places].join(','));
    }
    // The pass-through fields, counted from 0, in the order of their columns (the order the
    // record lists them in).
    model.roles.forEach((r, i) => {
      if (r && r.role === 'NOTE' && first.NOTE.col === i + 1) out.push('NOTE=' + i);
      if (r && r.role === 'TAG' && r.extra.trim()) out.push(r.extra.trim() + '=' + i);
    });
    if (first.SPOUSE) out.push('SPOUSE=' + at('SPOUSE'));
    out.push(...model.kept, 'END');
    return out.join('\n') + '\n';
  }

  // ---- The input's first lines, split as the descriptor says -----------------------------

  function decodeInput(bytes) {
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (e) {
      return new TextDecoder('windows-1252').decode(bytes);
    }
  }

  function delimiterOf(del) {
    if (del === '\\t' || /^TAB$/i.test(del) || del === '\t') return '\t';
    return del === '' ? ',' : [...del][0];
  }

  // The first `count` records, cut into fields (quoted fields whole when `csv`).
  function firstRecords(text, del, csv, count) {
    const rows = [];
    let row = [], field = '', quoted = false, i = 0;
    if (text.charCodeAt(0) === 0xfeff) i = 1;
    for (; i < text.length && rows.length < count; ++i) {
      const c = text[i];
      if (csv && quoted) {
        if (c === '"' && text[i + 1] === '"') {
          field += '"';
          ++i;
        } else if (c === '"') quoted = false;
        else field += c;
      } else if (csv && c === '"' && field === '') {
        quoted = true;
      } else if (text.startsWith(del, i)) {
        row.push(field);
        field = '';
        i += del.length - 1;
      } else if (c === '\n' || c === '\r') {
        if (c === '\r' && text[i + 1] === '\n') ++i;
        row.push(field);
        rows.push(row);
        row = [];
        field = '';
      } else {
        field += c;
      }
    }
    if ((field !== '' || row.length) && rows.length < count) rows.push([...row, field]);
    if (!csv) for (const r of rows) for (let k = 0; k < r.length; ++k) r[k] = r[k].replace(/^"|"$/g, '');
    return rows;
  }

  // ---- The page ------------------------------------------------------------------------

  const $ = (id) => document.getElementById(id);
  const state = {
    name: null,
    bytes: null,
    descriptor: null,   // the text in use
    model: null,
    edited: false,      // the table was changed: the descriptor is the table's
    run: 0,
    result: null,
  };

  function pageOptions() {
    const options = [];
    if ($('opt-csv').checked) options.push('--csv');
    if ($('opt-dates').value) options.push('--dates=' + $('opt-dates').value);
    if ($('opt-encoding').value) options.push('--encoding=' + $('opt-encoding').value);
    if ($('opt-ansi').checked) options.push('--charset=ansi');
    return options;
  }

  function setPageOptions(options) {
    $('opt-csv').checked = options.includes('--csv');
    const dates = options.find((o) => o.startsWith('--dates='));
    $('opt-dates').value = dates ? dates.slice(8) : '';
    const encoding = options.find((o) => o.startsWith('--encoding='));
    const select = $('opt-encoding');
    if (encoding && ![...select.options].some((o) => o.value === encoding.slice(11))) {
      select.add(new Option(encoding.slice(11), encoding.slice(11)));
    }
    select.value = encoding ? encoding.slice(11) : '';
    $('opt-ansi').checked = options.includes('--charset=ansi');
  }

  // The options a descriptor's "Convert it with" comment names.
  function optionsNamedIn(descriptor) {
    const m = /^; Convert it with (.*)\.$/m.exec(descriptor);
    return m ? m[1].split(' ').filter((o) => o.startsWith('--')) : [];
  }

  function showTable() {
    const model = state.model;
    const text = decodeInput(state.bytes.subarray(0, 1 << 16));
    const rows = firstRecords(text, delimiterOf(model.del), $('opt-csv').checked, 5);
    const refn = model.roles.findIndex((r) => r && r.role === 'REFN');
    const header = rows.length > 1 && refn >= 0 && !/^\s*\d+\s*$/.test(rows[0][refn] || '');
    const samples = header ? rows.slice(1, 4) : rows.slice(0, 3);
    const columns = Math.max(model.roles.length, ...rows.map((r) => r.length));
    const choices = roleChoices(model.events);
    $('no-header').hidden = header;
    const body = $('layout-rows');
    body.textContent = '';
    for (let i = 0; i < columns; ++i) {
      const r = model.roles[i] || { role: '', extra: '' };
      const tr = document.createElement('tr');
      const cell = (t) => {
        const td = document.createElement('td');
        td.textContent = t;
        tr.appendChild(td);
        return td;
      };
      cell(String(i + 1));
      cell(header ? rows[0][i] || '' : '–');
      cell(samples.map((s) => s[i] || '').filter((s) => s !== '').join(' | '));
      const td = cell('');
      const select = document.createElement('select');
      select.id = 'role-' + (i + 1);
      for (const [value, label] of choices) select.add(new Option(label, value));
      select.value = r.role;
      td.appendChild(select);
      const extra = document.createElement('input');
      extra.id = 'extra-' + (i + 1);
      extra.value = r.extra;
      extra.size = 12;
      extra.placeholder = r.role === 'SEX' ? 'w=F,m=M' : 'TAG';
      extra.title = r.role === 'SEX' ? 'texts of this column and the sex each means' : 'the GEDCOM tag';
      extra.hidden = r.role !== 'SEX' && r.role !== 'TAG';
      td.appendChild(extra);
      const changed = () => {
        model.roles[i] = { role: select.value, extra: extra.value };
        extra.hidden = select.value !== 'SEX' && select.value !== 'TAG';
        state.edited = true;
        recheck();
      };
      select.addEventListener('change', changed);
      extra.addEventListener('change', changed);
      body.appendChild(tr);
    }
  }

  function currentDescriptor() {
    if (state.edited) state.descriptor = descriptorOf(state.model, pageOptions(), state.name);
    return state.descriptor;
  }

  function showConsole(text) {
    const list = $('findings');
    list.textContent = '';
    // The notes and errors, without the layout's rows and the first records' details
    // (indented, and under headings that end in ':'), which the table shows.
    for (const line of text.split('\n')) {
      if (!/^(\*\*\*|\.\.\.\.)/.test(line) || /^\.\.\.\. {2}/.test(line) || /:$/.test(line)) continue;
      const li = document.createElement('li');
      li.textContent = line.replace(/^(\*\*\*|\.\.\.\.) ?/, '');
      if (line.startsWith('***')) li.className = 'error';
      list.appendChild(li);
    }
    $('check-output').textContent = text;
  }

  function offer(id, bytes, name, type) {
    const a = $(id);
    if (a.href) URL.revokeObjectURL(a.href);
    if (!bytes) {
      a.removeAttribute('href');
      a.classList.add('disabled');
      return;
    }
    a.href = URL.createObjectURL(new Blob([bytes], { type }));
    a.download = name;
    a.classList.remove('disabled');
  }

  async function recheck() {
    if (!state.bytes) return;
    const run = ++state.run;
    const options = pageOptions();
    const descriptor = currentDescriptor();
    $('status').textContent = 'Checking…';
    document.body.dataset.state = 'busy';
    const job = { name: state.name, bytes: state.bytes, descriptor, options };
    const checked = await check(job);
    if (run !== state.run) return;
    showConsole(checked.console);
    $('status').textContent = 'Converting…';
    const result = await convert(job);
    if (run !== state.run) return;
    state.result = result;
    const base = stem(state.name);
    const withOptions =
      (options.length ? '; Convert with: rowkin ' + options.join(' ') + ' ' + state.name + ' ' + base + '.DSC\n' : '') +
      descriptor;
    offer('take-ged', result.ged, base + '.GED', 'text/plain');
    offer('take-dsc', encoder.encode(withOptions), base + '.DSC', 'text/plain');
    offer('take-report', result.report, base + '.report.csv', 'text/csv');
    $('status').textContent =
      result.status === 0 ? 'The conversion completes.' : 'The conversion fails (status ' + result.status + '): see the findings.';
    $('status').className = result.status === 0 ? 'good' : 'error';
    KinloomTree.show(result.ged ? utf8.decode(result.ged) : '', $('tree'));
    document.body.dataset.state = 'ready';
  }

  async function loadFiles(files) {
    files = [...files];
    const dsc = files.find((f) => /\.dsc$/i.test(f.name));
    const data = files.find((f) => f !== dsc);
    if (!data) return;
    let name = data.name;
    let bytes = new Uint8Array(await data.arrayBuffer());
    let options = pageOptions();
    if (window.KinloomWorkbook && KinloomWorkbook.isWorkbook(name, bytes)) {
      const sheets = KinloomWorkbook.sheetNames(bytes);
      const select = $('sheet');
      select.textContent = '';
      sheets.forEach((s, k) => select.add(new Option(s, String(k))));
      $('sheet-choice').hidden = sheets.length < 2;
      state.workbook = { name, bytes };
      ({ name, bytes } = KinloomWorkbook.toCsv(name, bytes, 0));
      options = ['--csv', ...options.filter((o) => o !== '--csv')];
    } else {
      state.workbook = null;
      $('sheet-choice').hidden = true;
    }
    await loadInput(name, bytes, dsc ? await dsc.text() : null, options);
  }

  async function loadInput(name, bytes, descriptor, options) {
    state.name = fileName(name);
    state.bytes = bytes;
    state.edited = false;
    const book = state.workbook ? state.workbook.name + ', sheet "' + $('sheet').selectedOptions[0].text + '", read as ' : '';
    $('input-name').textContent = book + state.name + ' (' + bytes.length.toLocaleString('en') + ' bytes)';
    if (descriptor === null) {
      $('status').textContent = 'Reading the layout…';
      const made = await makeDescriptor({ name: state.name, bytes, options: options.filter((o) => o.startsWith('--encoding=')) });
      if (made.descriptor === null) {
        showConsole(made.console);
        $('status').textContent = 'No layout could be told for this file: see the findings.';
        $('status').className = 'error';
        return;
      }
      descriptor = made.descriptor;
      options = [...options.filter((o) => o.startsWith('--encoding=') || o === '--charset=ansi'), ...optionsNamedIn(descriptor)];
    }
    state.descriptor = descriptor;
    state.model = parseDescriptor(descriptor);
    setPageOptions(options);
    $('work').hidden = false;
    showTable();
    await recheck();
  }

  function setUp() {
    const drop = $('drop');
    drop.addEventListener('dragover', (e) => {
      e.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (e) => {
      e.preventDefault();
      drop.classList.remove('over');
      loadFiles(e.dataTransfer.files);
    });
    $('pick').addEventListener('change', (e) => loadFiles(e.target.files));
    for (const id of ['opt-csv', 'opt-dates', 'opt-encoding', 'opt-ansi'])
      $(id).addEventListener('change', () => {
        if (id === 'opt-csv') showTable();
        recheck();
      });
    $('sheet').addEventListener('change', async () => {
      const wb = state.workbook;
      const { name, bytes } = KinloomWorkbook.toCsv(wb.name, wb.bytes, parseInt($('sheet').value, 10));
      await loadInput(name, bytes, null, ['--csv']);
    });
  }

  window.kinloom.page = { loadInput, descriptorOf, parseDescriptor };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setUp);
  else setUp();
})();
