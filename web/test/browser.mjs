// Headless Chromium from the system's packages, driven by puppeteer-core (which downloads no
// browser), with the page loaded from file:// and every request it makes recorded.
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { pathToFileURL } from 'node:url';

const puppeteer = await import('puppeteer-core').then(
  (m) => m.default,
  () => {
    console.error('puppeteer-core is not installed: run "npm ci" in web/ (it downloads no browser)');
    process.exit(1);
  }
);

const BROWSERS = ['chromium-headless-shell', 'chrome-headless-shell', 'chromium', 'chromium-browser'];

export function findBrowser() {
  if (process.env.ROWKIN_CHROMIUM) return process.env.ROWKIN_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of BROWSERS) {
      const path = join(dir, name);
      if (existsSync(path)) return path;
    }
  }
  // Debian puts the headless shell's program beside its libraries.
  for (const path of ['/usr/lib/chromium/chromium-headless-shell', '/usr/lib/chromium/headless_shell'])
    if (existsSync(path)) return path;
  throw new Error('no Chromium found on PATH (Debian: apt-get install chromium-headless-shell)');
}

// Opens `pagePath` in a new headless browser. Returns { browser, page, requests }: requests
// lists the URL of every request the page made, the page's own file first.
export async function openPage(pagePath) {
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--user-data-dir=' + mkdtempSync(join(tmpdir(), 'kinloom-chromium-')),
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findBrowser(),
    headless: true,
    args,
    env: { ...process.env, TZ: 'UTC' },
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  await page.emulateTimezone('UTC');
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(pathToFileURL(pagePath).href, { waitUntil: 'load' });
  return { browser, page, requests, errors };
}

// Runs `fn` of window.kinloom in the page on `job`, its bytes crossing as base64.
export async function callPage(page, fn, job) {
  const wire = { ...job, bytes: Buffer.from(job.bytes).toString('base64') };
  const r = await page.evaluate(
    async (fn, wire) => {
      const decode = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const encode = (bytes) => {
        if (!bytes) return null;
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(s);
      };
      const started = performance.now();
      const out = await window.kinloom[fn]({ ...wire, bytes: decode(wire.bytes) });
      const ms = performance.now() - started;
      return { ...out, ms, ged: encode(out.ged), report: encode(out.report) };
    },
    fn,
    wire
  );
  return {
    ...r,
    ged: r.ged === null || r.ged === undefined ? null : Buffer.from(r.ged, 'base64'),
    report: r.report === null || r.report === undefined ? null : Buffer.from(r.report, 'base64'),
  };
}
