// Workbooks (.xlsx, .ods): one sheet made into CSV for the engine, which reads it with --csv.
// Line N of the CSV is row N of the sheet (an empty row an empty line), so that the program's
// findings name the sheet's rows. A cell keeps the text it holds; a number is written as stored,
// a date as year-month-day (1850-03-12). The zip is opened with fflate (web/vendor/).
'use strict';

window.KinloomWorkbook = (function () {
  const utf8 = new TextDecoder('utf-8');
  const encoder = new TextEncoder();
  const SHEET_NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
  const REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
  const TABLE_NS = 'urn:oasis:names:tc:opendocument:xmlns:table:1.0';
  const OFFICE_NS = 'urn:oasis:names:tc:opendocument:xmlns:office:1.0';
  const TEXT_NS = 'urn:oasis:names:tc:opendocument:xmlns:text:1.0';

  function isZip(bytes) {
    return bytes.length > 4 && bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] === 3 && bytes[3] === 4;
  }

  function isWorkbook(name, bytes) {
    return /\.(xlsx|xlsm|ods)$/i.test(name) && isZip(bytes);
  }

  function open(bytes) {
    const files = fflate.unzipSync(bytes);
    const xml = (path) => {
      const data = files[path];
      return data ? new DOMParser().parseFromString(utf8.decode(data), 'application/xml') : null;
    };
    if (files['content.xml'] && !files['xl/workbook.xml']) return { kind: 'ods', xml };
    if (!files['xl/workbook.xml']) throw new Error('neither an .xlsx nor an .ods workbook');
    return { kind: 'xlsx', xml };
  }

  function odsTables(book) {
    return [...book.xml('content.xml').getElementsByTagNameNS(TABLE_NS, 'table')];
  }

  function xlsxSheets(book) {
    const wb = book.xml('xl/workbook.xml');
    const rels = book.xml('xl/_rels/workbook.xml.rels');
    const target = {};
    for (const r of rels ? rels.getElementsByTagName('Relationship') : [])
      target[r.getAttribute('Id')] = r.getAttribute('Target');
    return [...wb.getElementsByTagNameNS(SHEET_NS, 'sheet')].map((s) => {
      let path = target[s.getAttributeNS(REL_NS, 'id')] || '';
      path = path.startsWith('/') ? path.slice(1) : 'xl/' + path;
      return { name: s.getAttribute('name'), path };
    });
  }

  function sheetNames(bytes) {
    const book = open(bytes);
    if (book.kind === 'ods') return odsTables(book).map((t) => t.getAttributeNS(TABLE_NS, 'name'));
    return xlsxSheets(book).map((s) => s.name);
  }

  const pad = (n, w) => String(n).padStart(w, '0');

  // A day count of the workbook's calendar as year-month-day.
  function serialDate(serial, date1904) {
    // Day 0 of the 1904 calendar is 1 January 1904; in the 1900 one, day 1 is 1 January 1900
    // and day 60 the 29 February 1900 that was not.
    const days = Math.floor(serial) - (date1904 ? 24107 : serial < 61 ? 25568 : 25569);
    const d = new Date(days * 86400000);
    return pad(d.getUTCFullYear(), 4) + '-' + pad(d.getUTCMonth() + 1, 2) + '-' + pad(d.getUTCDate(), 2);
  }

  function isDateFormat(id, code) {
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
    if (!code) return false;
    const bare = code.replace(/"[^"]*"/g, '').replace(/\[[^\]]*\]/g, '').replace(/\\./g, '');
    return /[dy]/i.test(bare) || /m.*[dy]|[dy].*m/i.test(bare);
  }

  function columnIndex(ref) {
    let n = 0;
    for (const c of ref.replace(/\d+$/, '')) n = n * 26 + (c.charCodeAt(0) - 64);
    return n - 1;
  }

  function textOf(node) {
    return [...node.getElementsByTagNameNS(SHEET_NS, 't')]
      .filter((t) => !t.closest || !t.closest('rPh'))
      .map((t) => t.textContent)
      .join('');
  }

  // The rows of an .xlsx sheet: an array of rows, each an array of texts.
  function xlsxRows(book, index) {
    const sheet = xlsxSheets(book)[index];
    if (!sheet) throw new Error('the workbook has no sheet ' + (index + 1));
    const shared = [];
    const ss = book.xml('xl/sharedStrings.xml');
    if (ss) for (const si of ss.getElementsByTagNameNS(SHEET_NS, 'si')) shared.push(textOf(si));
    const dateStyle = [];
    const styles = book.xml('xl/styles.xml');
    if (styles) {
      const codes = {};
      for (const f of styles.getElementsByTagNameNS(SHEET_NS, 'numFmt'))
        codes[f.getAttribute('numFmtId')] = f.getAttribute('formatCode');
      const xfs = styles.getElementsByTagNameNS(SHEET_NS, 'cellXfs')[0];
      for (const xf of xfs ? xfs.getElementsByTagNameNS(SHEET_NS, 'xf') : []) {
        const id = parseInt(xf.getAttribute('numFmtId') || '0', 10);
        dateStyle.push(isDateFormat(id, codes[id]));
      }
    }
    const pr = book.xml('xl/workbook.xml').getElementsByTagNameNS(SHEET_NS, 'workbookPr')[0];
    const date1904 = !!pr && /^(1|true)$/.test(pr.getAttribute('date1904') || '');
    const doc = book.xml(sheet.path);
    if (!doc) throw new Error('the workbook lacks its sheet ' + sheet.name);
    const rows = [];
    let next = 0;
    for (const row of doc.getElementsByTagNameNS(SHEET_NS, 'row')) {
      const r = row.getAttribute('r') ? parseInt(row.getAttribute('r'), 10) - 1 : next;
      next = r + 1;
      const cells = [];
      let col = 0;
      for (const c of row.getElementsByTagNameNS(SHEET_NS, 'c')) {
        if (c.getAttribute('r')) col = columnIndex(c.getAttribute('r'));
        const type = c.getAttribute('t') || 'n';
        const v = c.getElementsByTagNameNS(SHEET_NS, 'v')[0];
        const raw = v ? v.textContent : '';
        let text;
        if (type === 's') text = shared[parseInt(raw, 10)] || '';
        else if (type === 'inlineStr') text = textOf(c);
        else if (type === 'b') text = raw === '1' ? 'TRUE' : 'FALSE';
        else if (type === 'n' && raw !== '' && dateStyle[parseInt(c.getAttribute('s') || '0', 10)])
          text = serialDate(parseFloat(raw), date1904);
        else text = raw;
        cells[col++] = text;
      }
      rows[r] = cells;
    }
    return rows;
  }

  // The rows of an .ods table.
  function odsRows(book, index) {
    const table = odsTables(book)[index];
    if (!table) throw new Error('the workbook has no sheet ' + (index + 1));
    const rows = [];
    let r = 0;
    for (const row of table.getElementsByTagNameNS(TABLE_NS, 'table-row')) {
      const repeat = parseInt(row.getAttributeNS(TABLE_NS, 'number-rows-repeated') || '1', 10);
      const cells = [];
      let col = 0;
      for (const c of row.children) {
        if (c.namespaceURI !== TABLE_NS || !/^(covered-)?table-cell$/.test(c.localName)) continue;
        const times = parseInt(c.getAttributeNS(TABLE_NS, 'number-columns-repeated') || '1', 10);
        const type = c.getAttributeNS(OFFICE_NS, 'value-type');
        let text;
        if (type === 'date') text = (c.getAttributeNS(OFFICE_NS, 'date-value') || '').slice(0, 10);
        else if (type === 'float' || type === 'percentage' || type === 'currency')
          text = c.getAttributeNS(OFFICE_NS, 'value') || '';
        else if (type === 'boolean') text = c.getAttributeNS(OFFICE_NS, 'boolean-value') === 'true' ? 'TRUE' : 'FALSE';
        else text = [...c.getElementsByTagNameNS(TEXT_NS, 'p')].map(odsText).join('\n');
        if (text !== '') for (let k = 0; k < times; ++k) cells[col + k] = text;
        col += times;
      }
      if (cells.length) for (let k = 0; k < repeat; ++k) rows[r + k] = cells;
      r += repeat;
    }
    return rows;
  }

  // A paragraph's text: its runs of spaces (text:s), tabs and line breaks as they show.
  function odsText(node) {
    let s = '';
    for (const n of node.childNodes) {
      if (n.nodeType === 3) s += n.nodeValue;
      else if (n.namespaceURI === TEXT_NS && n.localName === 's')
        s += ' '.repeat(parseInt(n.getAttributeNS(TEXT_NS, 'c') || '1', 10));
      else if (n.namespaceURI === TEXT_NS && n.localName === 'tab') s += '\t';
      else if (n.namespaceURI === TEXT_NS && n.localName === 'line-break') s += '\n';
      else if (n.nodeType === 1) s += odsText(n);
    }
    return s;
  }

  function csvField(text) {
    return /[",\r\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
  }

  // Sheet `index` (from 0) of the workbook as CSV: { name: the workbook's name with .csv, bytes }.
  function toCsv(name, bytes, index) {
    const book = open(bytes);
    const rows = book.kind === 'ods' ? odsRows(book, index) : xlsxRows(book, index);
    let width = 0;
    for (const row of rows) if (row) width = Math.max(width, row.length);
    const lines = [];
    for (let r = 0; r < rows.length; ++r) {
      const row = rows[r] || [];
      if (!row.some((t) => t !== undefined && t !== '')) {
        lines.push('');
        continue;
      }
      const fields = [];
      for (let k = 0; k < width; ++k) fields.push(csvField(row[k] === undefined ? '' : row[k]));
      lines.push(fields.join(','));
    }
    const base = String(name).replace(/\.[^.]*$/, '');
    return { name: base + '.csv', bytes: encoder.encode(lines.map((l) => l + '\n').join('')) };
  }

  return { isWorkbook, sheetNames, toCsv };
})();
