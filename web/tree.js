// The picture of the tree: the GEDCOM file read back into people and families, the counts, a
// search by name, and a chosen person's ancestors (above) and descendants (below) drawn as SVG.
'use strict';

window.KinloomTree = (function () {
  const SVG = 'http://www.w3.org/2000/svg';
  const BOX_W = 150, BOX_H = 42, GAP_X = 14, ROW_H = 78;
  const UP = 3, DOWN = 3;  // generations drawn above and below the chosen person

  // People and families of a GEDCOM file (only the lines the picture needs).
  function parse(text) {
    const people = new Map(), families = new Map();
    let record = null, event = null;
    for (const line of text.split(/\r?\n/)) {
      const m = /^(\d+) (?:(@[^@]+@) )?(\S+)(?: (.*))?$/.exec(line);
      if (!m) continue;
      const level = +m[1], xref = m[2], tag = m[3], value = m[4] || '';
      if (level === 0) {
        event = null;
        if (tag === 'INDI') {
          record = { id: xref, name: '', sex: 'U', birth: '', death: '', famc: [], fams: [] };
          people.set(xref, record);
        } else if (tag === 'FAM') {
          record = { id: xref, husb: null, wife: null, children: [] };
          families.set(xref, record);
        } else {
          record = null;
        }
        continue;
      }
      if (!record) continue;
      if (level === 1) {
        event = tag;
        if (tag === 'NAME' && !record.name) record.name = value.replace(/\//g, '').replace(/\s+/g, ' ').trim();
        else if (tag === 'SEX') record.sex = value;
        else if (tag === 'FAMC') record.famc.push(value);
        else if (tag === 'FAMS') record.fams.push(value);
        else if (tag === 'HUSB') record.husb = value;
        else if (tag === 'WIFE') record.wife = value;
        else if (tag === 'CHIL') record.children.push(value);
      } else if (level === 2 && tag === 'DATE') {
        if (event === 'BIRT' && record.birth === '') record.birth = value;
        if (event === 'DEAT' && record.death === '') record.death = value;
      }
    }
    return { people, families };
  }

  function counts(tree) {
    let alone = 0;
    for (const p of tree.people.values()) if (!p.famc.length && !p.fams.length) ++alone;
    return { people: tree.people.size, families: tree.families.size, alone };
  }

  function el(name, attrs, parent) {
    const e = document.createElementNS(SVG, name);
    for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
    if (parent) parent.appendChild(e);
    return e;
  }

  function label(p) {
    return p ? p.name || '(no name) ' + p.id : '';
  }

  function years(p) {
    const y = (d) => (/(\d{3,4})\s*$/.exec(d) || [])[1] || '';
    const b = y(p.birth), d = y(p.death);
    return b || d ? (b ? '* ' + b : '') + (d ? '  † ' + d : '') : p.id;
  }

  // The layout in units of one box (x) and one generation (y): the boxes, each couple (the
  // boxes at xa and xb of row y) and each child's link to its parents' couple.
  function layout(tree, rootId) {
    const boxes = [], couples = [], links = [];
    const person = (id) => tree.people.get(id) || null;
    const parentsOf = (p) => {
      const f = p && p.famc.length ? tree.families.get(p.famc[0]) : null;
      return f ? [person(f.husb), person(f.wife)] : [null, null];
    };
    // Descendants: each person with their spouses beside them and the children of all their
    // families below; a block is as wide as the larger of its row and its children's blocks.
    const seen = new Set([rootId]);
    function measure(id, depth) {
      const p = person(id);
      const fams = depth < DOWN ? p.fams.map((f) => tree.families.get(f)).filter(Boolean) : [];
      const parts = [];
      fams.forEach((f, k) => {
        for (const c of f.children) {
          if (seen.has(c) || !person(c)) continue;
          seen.add(c);
          parts.push({ id: c, k, m: measure(c, depth + 1) });
        }
      });
      const kids = parts.reduce((s, c) => s + c.m.width, 0);
      return { width: Math.max(1 + fams.length, kids), own: 1 + fams.length, fams, parts, kids };
    }
    function place(id, m, left, row) {
      const rowLeft = left + (m.width - m.own) / 2;
      const me = { x: rowLeft, y: row, p: person(id), root: id === rootId };
      boxes.push(me);
      m.fams.forEach((f, k) => {
        const spouseId = f.husb === id ? f.wife : f.husb;
        boxes.push({ x: rowLeft + k + 1, y: row, p: person(spouseId), empty: !spouseId });
        couples.push({ xa: rowLeft, xb: rowLeft + k + 1, y: row, over: k > 0 });
      });
      let x = left + (m.width - m.kids) / 2;
      for (const c of m.parts) {
        const child = place(c.id, c.m, x, row + 1);
        links.push({ xa: rowLeft + c.k, xb: rowLeft + c.k + 1, y: row, cx: child.x });
        x += c.m.width;
      }
      return me;
    }
    const root = place(rootId, measure(rootId, 0), 0, 0);
    // Ancestors: generation g above the person, each couple spread over their child so that
    // the farthest generation drawn stands side by side.
    const depthUp = (p, g) => {
      if (!p || g === UP) return 0;
      const [father, mother] = parentsOf(p);
      return father || mother ? 1 + Math.max(depthUp(father, g + 1), depthUp(mother, g + 1)) : 0;
    };
    const top = depthUp(root.p, 0);
    let gen = [root];
    for (let g = 1; g <= top && gen.length; ++g) {
      const next = [];
      const spread = Math.pow(2, top - g) / 2;
      for (const child of gen) {
        const [father, mother] = parentsOf(child.p);
        if (!father && !mother) continue;
        const fx = child.x - spread, mx = child.x + spread;
        boxes.push({ x: fx, y: -g, p: father, empty: !father }, { x: mx, y: -g, p: mother, empty: !mother });
        couples.push({ xa: fx, xb: mx, y: -g });
        links.push({ xa: fx, xb: mx, y: -g, cx: child.x });
        if (father) next.push({ p: father, x: fx });
        if (mother) next.push({ p: mother, x: mx });
      }
      gen = next;
    }
    return { boxes, couples, links };
  }

  function draw(tree, rootId, svg) {
    svg.textContent = '';
    const { boxes, couples, links } = layout(tree, rootId);
    const minX = Math.min(...boxes.map((b) => b.x)), maxX = Math.max(...boxes.map((b) => b.x));
    const minY = Math.min(...boxes.map((b) => b.y)), maxY = Math.max(...boxes.map((b) => b.y));
    const X = (u) => (u - minX) * (BOX_W + GAP_X) + 10;
    const Y = (v) => (v - minY) * ROW_H + 10;
    const width = X(maxX + 1) + 10, height = Y(maxY) + BOX_H + 10;
    svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    svg.setAttribute('width', String(width));
    svg.setAttribute('height', String(height));
    for (const c of couples) {
      const y = Y(c.y) + BOX_H / 2;
      if (c.over) {
        // A later spouse: an arch over the boxes between, from the person's top to theirs.
        const x1 = X(c.xa) + BOX_W * 0.75, x2 = X(c.xb) + BOX_W / 2, up = Y(c.y) - 8;
        el('path', { d: `M${x1},${Y(c.y)} V${up} H${x2} V${Y(c.y)}`, class: 'couple' }, svg);
      } else {
        el('line', { x1: X(c.xa) + BOX_W, y1: y, x2: X(c.xb), y2: y, class: 'couple' }, svg);
      }
    }
    for (const l of links) {
      const from = (X(l.xa) + BOX_W + X(l.xb)) / 2, top = Y(l.y) + BOX_H / 2;
      const mid = Y(l.y) + BOX_H + (ROW_H - BOX_H) / 2, to = X(l.cx) + BOX_W / 2;
      el('path', { d: `M${from},${top} V${mid} H${to} V${Y(l.y + 1)}`, class: 'link' }, svg);
    }
    for (const b of boxes) {
      const kind = b.p ? ' sex-' + b.p.sex : ' unknown';
      const g = el('g', { transform: `translate(${X(b.x)},${Y(b.y)})`, class: 'person' + (b.root ? ' root' : '') + kind }, svg);
      el('rect', { width: BOX_W, height: BOX_H, rx: 5 }, g);
      const t1 = el('text', { x: 6, y: 17 }, g);
      t1.textContent = b.p ? label(b.p).slice(0, 22) : b.empty ? '(not known)' : '(not in the file)';
      const t2 = el('text', { x: 6, y: 34, class: 'small' }, g);
      t2.textContent = b.p ? years(b.p) : '';
      if (b.p) {
        el('title', {}, g).textContent = label(b.p) + ' ' + b.p.id;
        g.addEventListener('click', () => choose(b.p.id));
      }
    }
  }

  let current = null;  // { tree, svg, box }

  function choose(id) {
    if (!current || !current.tree.people.has(id)) return;
    current.root = id;
    current.select.value = id;
    draw(current.tree, id, current.svg);
  }

  function fillChoices(filter) {
    const select = current.select;
    select.textContent = '';
    const want = filter.trim().toLowerCase();
    let n = 0;
    for (const p of current.tree.people.values()) {
      if (want && !label(p).toLowerCase().includes(want)) continue;
      select.add(new Option(label(p) + ' (' + years(p) + ')', p.id));
      if (++n === 500) break;
    }
    if (current.root && [...select.options].some((o) => o.value === current.root)) select.value = current.root;
  }

  // Shows the tree of `gedText` in `box` (which holds the counts, the search, the choice and
  // the drawing), keeping the chosen person when the new file still has them.
  function show(gedText, box) {
    const tree = parse(gedText);
    const c = counts(tree);
    box.querySelector('.counts').textContent =
      `${c.people} ${c.people === 1 ? 'person' : 'people'}, ${c.families} ${c.families === 1 ? 'family' : 'families'}, ` +
      `${c.alone} ${c.alone === 1 ? 'person' : 'people'} without any link`;
    const select = box.querySelector('select'), search = box.querySelector('input'), svg = box.querySelector('svg');
    const previous = current && current.root;
    current = { tree, svg, select, root: null };
    if (!box.dataset.wired) {
      box.dataset.wired = '1';
      search.addEventListener('input', () => fillChoices(search.value));
      select.addEventListener('change', () => choose(select.value));
    }
    fillChoices(search.value);
    let root = previous && tree.people.has(previous) ? previous : null;
    if (!root) {
      // The person with the most relatives drawn: the one with the most families, then the first.
      let best = -1;
      for (const p of tree.people.values()) {
        const score = p.fams.length * 2 + p.famc.length;
        if (score > best) {
          best = score;
          root = p.id;
        }
      }
    }
    if (root) choose(root);
    else svg.textContent = '';
    return c;
  }

  return { parse, counts, show, layout };
})();
