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

  // One entry per code point: [text node, offset, length in code units].
  const chars = [];
  let text = '';
  for (const node of textNodes) {
    let offset = 0;
    for (const c of node.data) {
      chars.push([node, offset, c.length]);
      offset += c.length;
      text += c;
    }
  }

  // A character starts a new line when it lies below the previous one, or
  // moves back to the left and down (boxes of adjacent lines may overlap).
  const range = document.createRange();
  const lineNumbers = () => {
    const lines = [];
    let line = -1, last = null;
    for (const [node, offset, length] of chars) {
      range.setStart(node, offset);
      range.setEnd(node, offset + length);
      const box = Array.from(range.getClientRects()).find(r => r.height > 0);
      if (!box) { lines.push(-1); continue; }
      const mid = (box.top + box.bottom) / 2;
      if (!last || box.top >= last.bottom - 1 ||
          (box.left < last.left - 0.5 && mid > (last.top + last.bottom) / 2 + 0.5))
        ++line;
      last = box;
      lines.push(line);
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
    {text, lines, structure, rawTexts, css, comments, styles}).replace(/</g, '\\u003c');
  document.body.append(result);
})();
