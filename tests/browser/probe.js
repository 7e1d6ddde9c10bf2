// Appended to a page under test. Records what a reader sees: the page's
// text with the line each character lands on at every column width, and the
// facts that conversion must not touch (CSS rules, elements and attributes,
// raw element texts, comments, computed styles). The result goes into a JSON
// script element that the driver reads from the dumped DOM.
(() => {
  const probe = document.currentScript;
  const widths = JSON.parse(probe.dataset.widths);
  const hidden = new Set(['SCRIPT', 'STYLE', 'TEMPLATE', 'NOSCRIPT', 'TITLE']);
  // Contents of these reach the reader verbatim, so they are compared as is.
  const raw = new Set(['PRE', 'TEXTAREA', 'SCRIPT', 'STYLE', 'CODE', 'KBD', 'SAMP']);
  // Sizes that follow from where lines break, which the ties may change.
  const layoutSizes = new Set(['width', 'height', 'inline-size', 'block-size',
    'transform-origin', 'perspective-origin']);

  const own = node => node === probe || probe.contains(node);
  const textNodes = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    let inside = node.parentElement, skip = false;
    for (; inside; inside = inside.parentElement)
      if (hidden.has(inside.tagName)) skip = true;
    if (!skip && !own(node)) textNodes.push(node);
  }

  // One entry per code point: [text node, offset, length in code units,
  // index in text].
  const chars = [];
  let text = '';
  for (const node of textNodes) {
    let offset = 0;
    for (const c of node.data) {
      chars.push([node, offset, c.length, text.length]);
      offset += c.length;
      text += c;
    }
  }

  // Runs of characters that white space collapsing leaves alone, each within
  // one text node: [first, end) indices into chars. Collapsible white space is
  // not measured (line -1); a reader sees its words, not it.
  const collapsible = new Set([' ', '\t', '\n', '\r', '\f']);
  const runs = [];
  for (let i = 0; i < chars.length; ++i) {
    if (collapsible.has(text[chars[i][3]])) continue;
    const last = runs[runs.length - 1];
    if (last && last[1] === i && chars[i - 1][0] === chars[i][0]) last[1] = i + 1;
    else runs.push([i, i + 1]);
  }

  // A character starts a new line when it lies below the previous one, or
  // moves back to the left and down (boxes of adjacent lines may overlap).
  // Only the ends of a run are measured when they share a line: a line
  // breaks inside a run only after a hyphen or a dash, and then every
  // character of it is.
  const range = document.createRange();
  const boxOf = i => {
    const [node, offset, length] = chars[i];
    range.setStart(node, offset);
    range.setEnd(node, offset + length);
    const box = range.getBoundingClientRect();
    return box.height > 0 ? box : null;
  };
  const startsLine = (last, box) => {
    const mid = (box.top + box.bottom) / 2;
    return !last || box.top >= last.bottom - 1 ||
      (box.left < last.left - 0.5 && mid > (last.top + last.bottom) / 2 + 0.5);
  };
  const lineNumbers = () => {
    const lines = new Array(chars.length).fill(-1);
    let line = -1, last = null;
    const step = (i, box) => {
      if (!box) return;
      if (startsLine(last, box)) ++line;
      last = box;
      lines[i] = line;
    };
    for (const [first, end] of runs) {
      const head = boxOf(first);
      step(first, head);
      if (end - first === 1) continue;
      const tail = boxOf(end - 1);
      if (head && tail && !startsLine(head, tail)) {
        lines.fill(line, first, end);
        last = tail;
      } else {
        for (let i = first + 1; i < end - 1; ++i) step(i, boxOf(i));
        step(end - 1, tail);
      }
    }
    return lines;
  };

  const elements = Array.from(document.querySelectorAll('*')).filter(e => !own(e));
  const depth = e => { let d = 0; for (; e.parentElement; e = e.parentElement) ++d; return d; };
  const structure = elements.map(e => [depth(e), e.tagName,
    Array.from(e.attributes, a => [a.name, a.value])]);
  const rawTexts = elements.filter(e => raw.has(e.tagName))
    .map(e => [e.tagName, e.tagName === 'TEXTAREA' ? e.value : e.textContent]);
  const css = Array.from(document.styleSheets, sheet =>
    Array.from(sheet.cssRules, rule => rule.cssText));
  const comments = [];
  const commentWalker = document.createTreeWalker(document, NodeFilter.SHOW_COMMENT);
  for (let c = commentWalker.nextNode(); c; c = commentWalker.nextNode()) comments.push(c.data);
  const styles = elements.map(e => {
    const computed = getComputedStyle(e), values = {};
    for (const name of computed) if (!layoutSizes.has(name)) values[name] = computed.getPropertyValue(name);
    return values;
  });

  // Elements marked data-paragraph are the units a reader judges: for each,
  // its range of characters and its text as rendered (white space collapsed,
  // hidden parts left out). A segment is a run of text that only soft wraps
  // break: a <br> or a block inside the paragraph starts the next one.
  const segments = new Array(chars.length).fill(-1);
  const paragraphs = [];
  const nodeStart = new Map();
  let counted = 0;
  for (const node of textNodes) { nodeStart.set(node, counted); counted += Array.from(node.data).length; }
  const inline = e => { const d = getComputedStyle(e).display; return d.startsWith('inline') || d === 'contents'; };
  let segment = -1;
  for (const paragraph of document.querySelectorAll('[data-paragraph]')) {
    let start = null, end = null, container = null;
    ++segment;
    const nodes = document.createTreeWalker(paragraph, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (let node = nodes.nextNode(); node; node = nodes.nextNode()) {
      if (node.nodeType === Node.ELEMENT_NODE) {
        if (node.tagName === 'BR') ++segment;
        continue;
      }
      if (!nodeStart.has(node)) continue;
      let block = node.parentElement;
      while (block !== paragraph && inline(block)) block = block.parentElement;
      if (container !== null && block !== container) ++segment;
      container = block;
      const first = nodeStart.get(node), length = Array.from(node.data).length;
      segments.fill(segment, first, first + length);
      if (start === null) start = first;
      end = first + length;
    }
    paragraphs.push({start: start ?? 0, end: end ?? 0, text: paragraph.innerText});
  }

  const lines = {};
  for (const width of widths) {
    document.body.style.width = width + 'px';
    lines[width] = lineNumbers();
  }
  document.body.style.removeProperty('width');

  const result = document.createElement('script');
  result.type = 'application/json';
  result.id = 'probe-result';
  result.textContent = JSON.stringify(
    {text, lines, structure, rawTexts, css, comments, styles, segments, paragraphs}).replace(/</g, '\\u003c');
  document.body.append(result);
})();
