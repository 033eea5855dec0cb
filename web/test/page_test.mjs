// The page against the command-line program: every example converted through
// window.kinloom.convert gives the program's GEDCOM file and report byte for byte, with the
// example's descriptor and with the one the maker writes; a role changed in the table changes
// the tree; the page makes no request beyond its own file; a screenshot of the tree is kept.
//
//   node page_test.mjs --page build-web/kinloom.html --rowkin build/rowkin --out DIR
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { callPage, openPage } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const arg = (name, fallback) => {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const source = resolve(here, '../..');
const pagePath = resolve(arg('page', join(source, 'build-web/kinloom.html')));
const rowkin = resolve(arg('rowkin', join(source, 'build/rowkin')));
const outDir = resolve(arg('out', join(source, 'build-web/page-test')));
const examples = join(source, 'examples');
mkdirSync(outDir, { recursive: true });

let failures = 0;
function check(ok, what, detail) {
  console.log((ok ? 'ok     ' : 'FAILED ') + what + (ok || !detail ? '' : '\n       ' + detail));
  if (!ok) ++failures;
}

// The first line where two files differ, for the message.
function firstDifference(a, b) {
  const la = a.toString('latin1').split('\n'), lb = b.toString('latin1').split('\n');
  for (let i = 0; i < Math.max(la.length, lb.length); ++i)
    if (la[i] !== lb[i]) return `line ${i + 1}: page ${JSON.stringify(la[i])}, program ${JSON.stringify(lb[i])}`;
  return 'the same lines';
}

function sameBytes(what, page, program) {
  if (!page || !program) return check(false, what, `page ${page ? 'wrote it' : 'wrote nothing'}, program ${program ? 'wrote it' : 'wrote nothing'}`);
  check(Buffer.compare(page, program) === 0, what, firstDifference(page, program));
}

// The program run in a new directory holding `files`; the files named in `results` read back.
function runProgram(args, files, results) {
  const dir = mkdtempSync(join(tmpdir(), 'kinloom-native-'));
  for (const [name, data] of Object.entries(files)) writeFileSync(join(dir, name), data);
  let status = 0;
  try {
    execFileSync(rowkin, args, { cwd: dir, env: { ...process.env, TZ: 'UTC' }, stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    status = e.status;
  }
  const out = { status };
  for (const name of results) out[name] = existsSync(join(dir, name)) ? readFileSync(join(dir, name)) : null;
  return out;
}

const names = readdirSync(examples)
  .filter((f) => f.endsWith('.txt') && existsSync(join(examples, f.slice(0, -4) + '.DSC')))
  .map((f) => f.slice(0, -4));
check(names.includes('family'), 'the examples include family (' + names.join(', ') + ')');

const { browser, page, requests, errors } = await openPage(pagePath);
try {
  for (const name of names) {
    const txt = name + '.txt', dsc = name + '.DSC', ged = name + '.GED', report = name + '.report.csv';
    const bytes = readFileSync(join(examples, txt));
    const descriptor = readFileSync(join(examples, dsc), 'utf8');
    const argsFile = join(examples, name + '.args');
    const options = existsSync(argsFile) ? readFileSync(argsFile, 'utf8').split(/\r?\n/).filter(Boolean) : [];

    // With the example's own descriptor.
    const r = await callPage(page, 'convert', { name: txt, bytes, descriptor, options });
    const n = runProgram([...options, '--report=' + report, txt, dsc], { [txt]: bytes, [dsc]: descriptor }, [ged, report]);
    check(r.status === 0 && n.status === 0, `${name}: the page and the program complete (${r.status}, ${n.status})`, r.console);
    sameBytes(`${name}: the page's GEDCOM file is the program's`, r.ged, n[ged]);
    sameBytes(`${name}: the page's report is the program's`, r.report, n[report]);
    check(r.descriptor === descriptor, `${name}: the result names the descriptor it used`);
    check(r.thread === 'worker', `${name}: the engine ran on the page's worker (${r.thread})`);

    // The descriptor made into the table's roles and back converts to the same file.
    const again = await page.evaluate((d, options, name) => {
      const p = window.kinloom.page;
      return p.descriptorOf(p.parseDescriptor(d), options, name);
    }, descriptor, options, txt);
    const t = await callPage(page, 'convert', { name: txt, bytes, descriptor: again, options });
    sameBytes(`${name}: the descriptor the table gives back converts to the same file`, t.ged, r.ged);

    // With the descriptor the maker writes for it.
    const made = runProgram(['--make-descriptor', txt], { [txt]: bytes }, [dsc]);
    const m = await callPage(page, 'makeDescriptor', { name: txt, bytes });
    check(made[dsc] !== null && m.descriptor === made[dsc].toString('utf8'), `${name}: the page's maker writes the program's descriptor`, m.console);
    if (made[dsc]) {
      const madeOptions = (/^; Convert it with (.*)\.$/m.exec(m.descriptor || '') || [, ''])[1].split(' ').filter(Boolean);
      const c = await callPage(page, 'convert', { name: txt, bytes, options: madeOptions });
      const nc = runProgram([...madeOptions, '--report=' + report, txt, dsc], { [txt]: bytes, [dsc]: made[dsc] }, [ged, report]);
      check(c.status === nc.status, `${name}: with the maker's descriptor, the same status (${c.status}, ${nc.status})`);
      sameBytes(`${name}: with the maker's descriptor, the page's GEDCOM file is the program's`, c.ged, nc[ged]);
    }
  }

  // Layouts the examples do not have, read into the table and given back: the roles each
  // column gets, and the same file from the descriptor the table gives.
  const layouts = [
    {
      what: 'a whole name and a sex mapping',
      input: '1;Anna /Berg/;w;;\n2;Nils Berg;m;;\n3;Eva Berg;w;2;1\n',
      descriptor: 'DEL=;\nREFN=1\nNAME=2\nSEX=3,w=F,m=M\nFATHER=4\nMOTHER=5\nEND\n',
      roles: 'REFN WHOLE SEX:w=F,m=M FATHER MOTHER',
    },
    {
      what: 'a whole name in its order',
      input: '1,Anna Berg\n2,Nils Berg\n',
      descriptor: 'DEL=,\nREFN=1\nNAME=2,GIVEN-FIRST\nEND\n',
      roles: 'REFN WHOLE:GIVEN-FIRST',
    },
    {
      what: 'a surname in two fields',
      input: '1|Ruiz|Soto|Lucía\n2|Pérez|Ruiz|Ana\n',
      descriptor: 'DEL=|\nREFN=1\nNAME=2,3,4,LLF\nEND\n',
      roles: 'REFN SURNAME SURNAME2 GIVEN',
    },
    {
      what: 'tabs, a burial place without a date, a tag of its own',
      input: '1\tBerg\tAnna\tEkeby\tx1\n2\tBerg\tNils\t\tx2\n',
      descriptor: 'DEL=\\t\nREFN=1\nNAME=2,3,LFM\nEVENT=BURI,,4\n_MyTag=4\nEND\n',
      roles: 'REFN SURNAME GIVEN EVENT:BURI:place TAG:_MyTag',
    },
  ];
  for (const l of layouts) {
    const got = await page.evaluate((d) => {
      const p = window.kinloom.page;
      const model = p.parseDescriptor(d);
      return {
        roles: model.roles.map((r) => r.role + (r.extra ? ':' + r.extra : '')).join(' '),
        again: p.descriptorOf(model, [], 'roles.txt'),
      };
    }, l.descriptor);
    check(got.roles === l.roles, `${l.what}: the table's roles (${got.roles})`);
    const bytes = Buffer.from(l.input);
    const a = await callPage(page, 'convert', { name: 'roles.txt', bytes, descriptor: l.descriptor });
    const b = await callPage(page, 'convert', { name: 'roles.txt', bytes, descriptor: got.again });
    check(a.status === 0, `${l.what}: converts`, a.console);
    sameBytes(`${l.what}: the descriptor the table gives back converts to the same file`, b.ged, a.ged);
  }

  // The engine on the page's own thread, where no worker can start, gives the same file.
  {
    const bytes = readFileSync(join(examples, 'family.txt'));
    const descriptor = readFileSync(join(examples, 'family.DSC'), 'utf8');
    const viaWorker = await callPage(page, 'convert', { name: 'family.txt', bytes, descriptor });
    await page.evaluate(() => { window.kinloom.worker = false; });
    const onPage = await callPage(page, 'convert', { name: 'family.txt', bytes, descriptor });
    await page.evaluate(() => { window.kinloom.worker = true; });
    check(onPage.thread === 'page', `family: the engine ran on the page's thread (${onPage.thread})`);
    sameBytes('family: on the page\'s thread, the same GEDCOM file', onPage.ged, viaWorker.ged);
  }

  // A failing run is reported as one: an input the maker finds nothing in.
  const empty = await callPage(page, 'convert', { name: 'empty.txt', bytes: Buffer.alloc(0) });
  check(empty.status === 1 && empty.ged === null && /No descriptor written/.test(empty.console),
    'an empty input: status 1, no GEDCOM file, the maker says why', empty.console);

  // The page itself: the shipped example dropped with its descriptor, a role changed.
  const input = await page.$('#pick');
  await input.uploadFile(join(examples, 'family.txt'), join(examples, 'family.DSC'));
  const ready = () => page.waitForFunction(() => document.body.dataset.state === 'ready', { timeout: 60000 });
  await ready();
  const counts = () => page.$eval('#tree .counts', (e) => e.textContent);
  const before = await counts();
  check(/^20 people, 8 families, 0 people without any link$/.test(before), 'family: the tree counts 20 people and 8 families', before);
  const rows = await page.$$eval('#layout-rows tr', (trs) => trs.length);
  check(rows === 16, `family: the table shows its 16 columns (${rows})`);
  const role = await page.$eval('#role-6', (s) => s.value);
  check(role === 'FATHER', `family: column 6 holds the father (${role})`);
  const boxes = await page.$$eval('#tree svg .person', (g) => g.length);
  check(boxes >= 5, `family: the drawing shows the chosen person and relatives (${boxes} boxes)`);
  await page.screenshot({ path: join(outDir, 'tree-family.png'), fullPage: false, clip: await page.$eval('#tree', (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y + window.scrollY, width: Math.max(1, r.width), height: Math.max(1, r.height) };
  }), captureBeyondViewport: true });
  console.log('       screenshot: ' + join(outDir, 'tree-family.png'));

  // A person found by name is drawn at the centre, their parents above.
  await page.type('#tree input[type=search]', 'karin');
  const found = await page.$$eval('#tree select option', (o) => o.map((x) => [x.value, x.textContent]));
  check(found.length === 1 && /^Karin Lind/.test(found[0][1]), `family: the search for "karin" finds Karin Lind alone (${found.map((f) => f[1]).join(', ')})`);
  if (found.length) {
    await page.select('#tree select', found[0][0]);
    const drawn = await page.$$eval('#tree svg .person', (g) => g.map((x) => ({ root: x.classList.contains('root'), text: x.textContent })));
    const root = drawn.find((d) => d.root);
    check(root && /^Karin Lind/.test(root.text) && drawn.some((d) => /^Johan Lind/.test(d.text)) && drawn.some((d) => /^Emma Sund/.test(d.text)),
      'family: Karin Lind drawn with her parents Johan Lind and Emma Sund', JSON.stringify(drawn));
  }

  // The GEDCOM file offered for download is the program's for the same input.
  const offered = await page.$eval('#take-ged', async (a) => {
    const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
    return { name: a.download, bytes: Array.from(bytes) };
  });
  const native = runProgram(['--report=family.report.csv', 'family.txt', 'family.DSC'],
    { 'family.txt': readFileSync(join(examples, 'family.txt')), 'family.DSC': readFileSync(join(examples, 'family.DSC')) }, ['family.GED']);
  check(offered.name === 'family.GED', `family: the GEDCOM file is offered as family.GED (${offered.name})`);
  sameBytes('family: the GEDCOM file offered is the program\'s', Buffer.from(offered.bytes), native['family.GED']);

  // Column 6 no longer the father: the fathers' families go, and the check says so at once.
  await page.evaluate(() => { document.body.dataset.state = 'changing'; });
  await page.select('#role-6', '');
  await ready();
  const after = await counts();
  check(after !== before && /people, [0-7] families/.test(after), `family: without the father column the tree changes (${after})`);
  const dscOffered = await page.$eval('#take-dsc', async (a) => await (await fetch(a.href)).text());
  check(!/^FATHER=/m.test(dscOffered) && /^MOTHER=7$/m.test(dscOffered), 'family: the descriptor offered has no FATHER line and keeps MOTHER=7', dscOffered);

  // The workbook reader: the first sheet of an .ods and of an .xlsx as the CSV the engine
  // reads, and a workbook dropped on the page converted.
  const vendored = readFileSync(join(here, '../vendor/fflate-0.8.2.js'));
  const fromNpm = join(here, '../node_modules/fflate/umd/index.js');
  check(existsSync(fromNpm) && Buffer.compare(vendored, readFileSync(fromNpm)) === 0,
    'the fflate in the page is the one of web/package-lock.json');
  const expectedCsv = readFileSync(join(here, 'data/people.csv'), 'utf8');
  for (const book of ['people.xlsx', 'people.ods']) {
    const bytes = readFileSync(join(here, 'data', book));
    const got = await page.evaluate((b64, name) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const csv = window.KinloomWorkbook.toCsv(name, bytes, 0);
      return { name: csv.name, csv: new TextDecoder().decode(csv.bytes), sheets: window.KinloomWorkbook.sheetNames(bytes) };
    }, bytes.toString('base64'), book);
    check(got.csv === expectedCsv && got.name === 'people.csv', `${book}: its first sheet as CSV`, JSON.stringify(got.csv));
    check(got.sheets.join('|') === 'People|Other', `${book}: its sheets (${got.sheets.join(', ')})`);
  }
  await page.evaluate(() => { document.body.dataset.state = 'changing'; });
  await input.uploadFile(join(here, 'data/people.ods'));
  await ready();
  const bookCounts = await counts();
  const bookStatus = await page.$eval('#status', (e) => e.textContent);
  check(/^3 people, 1 family,/.test(bookCounts) && /completes/.test(bookStatus),
    `people.ods dropped: converted (${bookCounts}; ${bookStatus})`);

  const foreign = requests.filter((u) => !u.startsWith('file://') && !u.startsWith('data:') && !u.startsWith('blob:'));
  const files = requests.filter((u) => u.startsWith('file://'));
  check(foreign.length === 0 && files.length === 1, `no request beyond the page's own file (${requests.length} requests)`, foreign.concat(files).join('\n'));
  check(errors.length === 0, 'no error in the page', errors.join('\n'));
} finally {
  await browser.close();
}
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
