// The page's speed beside the program's: synthetic populations (gen_population.py) converted
// in headless Chromium through window.kinloom.convert (the engine is single-threaded there) and
// by build/rowkin with --threads=1 and with its default, the same file; the GEDCOM files must
// have the same SHA-256.
//
//   node bench/web_page.mjs [--sizes 100000,1000000] [--runs 3] [--page build-web/kinloom.html]
//                           [--rowkin build/rowkin]
// Needs the web build (cmake --preset web && cmake --build --preset web) and npm ci in web/.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openPage } from '../web/test/browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '..');
const arg = (name, fallback) => {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const sizes = arg('sizes', '100000,1000000').split(',').map(Number);
const runs = Number(arg('runs', '3'));
const pagePath = resolve(arg('page', join(source, 'build-web/kinloom.html')));
const rowkin = resolve(arg('rowkin', join(source, 'build/rowkin')));
const work = join(process.env.TMPDIR || tmpdir(), 'rowkin-bench');
mkdirSync(work, { recursive: true });

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sha256 = (path) => createHash('sha256').update(readFileSync(path)).digest('hex');

function population(people) {
  const base = join(work, `web-${people}`);
  if (!existsSync(base + '.txt'))
    execFileSync('python3', [join(here, 'gen_population.py'), '--people', String(people), '--out', base]);
  return base;
}

function native(base, threads) {
  // Beside the input, under the name the page gives it: the header's FILE line names it.
  const out = base + '.GED';
  const times = [];
  for (let i = 0; i < runs; ++i) {
    rmSync(out, { force: true });
    const started = process.hrtime.bigint();
    execFileSync(rowkin, ['-q', ...threads, basename(base) + '.txt', basename(base) + '.DSC'], {
      cwd: work,
      env: { ...process.env, TZ: 'UTC' },
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    times.push(Number(process.hrtime.bigint() - started) / 1e9);
  }
  return { s: median(times), digest: sha256(out) };
}

const { browser, page } = await openPage(pagePath);
const rows = [];
try {
  for (const people of sizes) {
    const base = population(people);
    // The input reaches the page as a file picked in a file input of its own, as a user's
    // does, so that its bytes do not cross the test protocol.
    await page.evaluate(() => {
      if (document.getElementById('bench-input')) return;
      const input = document.createElement('input');
      input.type = 'file';
      input.id = 'bench-input';
      input.hidden = true;
      document.body.appendChild(input);
    });
    await (await page.$('#bench-input')).uploadFile(base + '.txt');
    const descriptor = readFileSync(base + '.DSC', 'utf8');
    const times = [];
    let digest = null, status = null, memory = null;
    for (let i = 0; i < runs; ++i) {
      const r = await page.evaluate(async (name, descriptor) => {
        const bytes = new Uint8Array(await document.getElementById('bench-input').files[0].arrayBuffer());
        const started = performance.now();
        const out = await window.kinloom.convert({ name, bytes, descriptor, options: ['-q'] });
        const ms = performance.now() - started;
        const hash = out.ged ? await crypto.subtle.digest('SHA-256', out.ged) : null;
        const hex = hash ? [...new Uint8Array(hash)].map((b) => b.toString(16).padStart(2, '0')).join('') : null;
        return { ms, status: out.status, hex, console: out.console, memory: out.memory };
      }, basename(base) + '.txt', descriptor);
      times.push(r.ms / 1000);
      digest = r.hex;
      status = r.status;
      memory = r.memory;
      if (status !== 0) console.error(r.console);
    }
    const one = native(base, ['--threads=1']);
    const many = native(base, []);
    rows.push({ people, page: median(times), status, same: digest === one.digest && one.digest === many.digest, one: one.s, many: many.s });
    console.log(
      `${people.toLocaleString('en')} people: page ${median(times).toFixed(3)} s (status ${status}), ` +
        `rowkin --threads=1 ${one.s.toFixed(3)} s, rowkin ${many.s.toFixed(3)} s, ` +
        `page / one thread ${(median(times) / one.s).toFixed(2)}x, ` +
        `the engine's memory ${(memory / 1048576).toFixed(0)} MiB, ` +
        `GEDCOM ${digest === one.digest && one.digest === many.digest ? 'the same' : 'DIFFERENT'}`
    );
  }
} finally {
  await browser.close();
}
process.exit(rows.every((r) => r.status === 0 && r.same) ? 0 : 1);
