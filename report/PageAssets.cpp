// SPDX-License-Identifier: MIT
#include "report/PageAssets.h"

// Both are also well-formed XML text (the script inside a CDATA section that JavaScript reads as
// comments), so that the whole page can be read by an XML reader.

const QByteArray& pageStyle()
{
    // A raw string, so CSS escapes such as \25BE reach the browser as written, and the line break
    // after the opening delimiter is part of the text. Unlike the script it has no CDATA section:
    // a '<' or '&' added here would stop an XML reader. The order values fix what is seen as
    // header, summary, table, then the unread files, wherever those elements stand in the page.
    // The marks image lies over the thumbnail stretched to its box, pixelated so that enlarged
    // marks keep hard edges; body.no-marks hides it without moving anything.
    static const QByteArray style = QByteArrayLiteral(R"css(
:root { color-scheme: dark; --page: #1c1c1c; --line: #333; --text: #e6e6e6; --muted: #9a9a9a;
  --accent: #8ab4f8; --warn: #e8a33d; }
body { margin: 0; background: var(--page); color: var(--text); display: flex;
  flex-direction: column; font: 14px/1.45 system-ui, "DejaVu Sans", sans-serif; }
header { order: 0; padding: 20px 28px 4px; }
#summary { order: 1; margin: 0 28px 14px; color: var(--muted); }
main { order: 2; padding: 0 28px 28px; }
#not-read { order: 3; padding: 0 28px 28px; }
h1 { margin: 0 0 6px; font-size: 20px; font-weight: 600; }
h2 { margin: 0 0 8px; font-size: 16px; font-weight: 600; }
header p { margin: 2px 0; color: var(--muted); }
header label { display: inline-block; margin-top: 10px; cursor: pointer; }
.swatch { display: inline-block; width: 10px; height: 10px; margin: 0 4px 0 2px;
  border: 1px solid #000; vertical-align: -1px; }
.swatch.red { background: #ff0000; }
.swatch.yellow { background: #ffff00; }
.swatch.cyan { background: #00ffff; }
table { border-collapse: collapse; }
th { position: sticky; top: 0; z-index: 1; padding: 8px 12px; background: var(--page);
  border-bottom: 1px solid #555; text-align: left; font-weight: 600; white-space: nowrap; }
th button { padding: 0; border: 0; background: none; color: inherit; font: inherit;
  cursor: pointer; }
th button:hover, th button:focus-visible { color: var(--accent); }
th[aria-sort] button { color: var(--accent); }
th[aria-sort="descending"] button::after { content: " \25BE"; }
th[aria-sort="ascending"] button::after { content: " \25B4"; }
td { padding: 10px 12px; border-bottom: 1px solid var(--line); vertical-align: top; }
th.number, td.number { text-align: right; }
td.number { white-space: nowrap; font-variant-numeric: tabular-nums; }
td.figure { font-weight: 600; }
td.thumbnail { width: 256px; padding-left: 0; }
.thumb { position: relative; display: inline-block; line-height: 0;
  box-shadow: 0 1px 4px rgba(0, 0, 0, 0.6); }
.thumb img { display: block; }
.thumb img.marks { position: absolute; top: 0; left: 0; width: 100%; height: 100%;
  image-rendering: pixelated; }
body.no-marks .thumb img.marks { visibility: hidden; }
.path { display: block; max-width: 32em; overflow-wrap: anywhere; font-weight: 500;
  unicode-bidi: isolate; }
.note { display: inline-block; margin: 6px 6px 0 0; padding: 0 6px; border: 1px solid;
  border-radius: 3px; font-size: 12px; color: var(--muted); }
.note.damaged, .note.not-written { color: var(--warn); }
.message { display: block; max-width: 32em; margin-top: 2px; color: var(--muted);
  font-size: 12px; overflow-wrap: anywhere; }
#not-read ul { margin: 0; padding: 0; list-style: none; }
#not-read li { padding: 4px 0; }
#not-read .kind { color: var(--warn); }
#not-read .message { display: inline; font-size: inherit; }
)css");
    return style;
}

// Clicks and the address share one path: an address such as #sort=-KEY is applied by clicking that
// heading's button, and once more if the first click gave the other direction. The state lives in
// the heading's aria-sort, which the style sheet also reads for its arrow and colour. The table,
// its first body and the show-marks box must exist when the script runs, since it uses them
// without a check.
const QByteArray& pageScript()
{
    // The column comes from the heading's cellIndex, so each button must be a direct child of its
    // heading and body cells must follow the headings' order. Figures compare by data-value, names
    // by the text of .path. Only that comparison is negated for descending; ties fall back to
    // ascending data-index both ways. appendChild moves the existing rows. With no aria-sort yet,
    // a number column starts descending: #sort=-KEY on one needs one click, #sort=KEY two. Keys
    // must keep to a-z and underscore, or the address written is not matched on opening.
    static const QByteArray script = QByteArrayLiteral(R"js(
//<![CDATA[
(function () {
  'use strict';
  var table = document.getElementById('pictures');
  var rows = table.tBodies[0];
  var buttons = Array.prototype.slice.call(table.tHead.querySelectorAll('button[data-key]'));
  var indexOf = function (row) { return Number(row.getAttribute('data-index')); };

  function valueOf(row, column, numeric) {
    var cell = row.cells[column];
    return numeric ? Number(cell.getAttribute('data-value'))
                   : cell.querySelector('.path').textContent;
  }
  function sortBy(button, descending) {
    var heading = button.parentNode;
    var column = heading.cellIndex;
    var numeric = heading.classList.contains('number');
    var sorted = Array.prototype.slice.call(rows.rows);
    sorted.sort(function (a, b) {
      var x = valueOf(a, column, numeric), y = valueOf(b, column, numeric);
      var order = numeric ? (x < y ? -1 : x > y ? 1 : 0) : x.localeCompare(y);
      return (descending ? -order : order) || indexOf(a) - indexOf(b);
    });
    sorted.forEach(function (row) { rows.appendChild(row); });
    buttons.forEach(function (other) { other.parentNode.removeAttribute('aria-sort'); });
    heading.setAttribute('aria-sort', descending ? 'descending' : 'ascending');
    history.replaceState(null, '', '#sort=' + (descending ? '-' : '')
                         + button.getAttribute('data-key'));
  }
  buttons.forEach(function (button) {
    button.addEventListener('click', function () {
      var heading = button.parentNode;
      var now = heading.getAttribute('aria-sort');
      sortBy(button, now ? now === 'ascending' : heading.classList.contains('number'));
    });
  });

  var wanted = /^#sort=(-?)([a-z_]+)$/.exec(location.hash);
  var button = wanted && table.tHead.querySelector('button[data-key="' + wanted[2] + '"]');
  if (button) {
    button.click();
    if ((button.parentNode.getAttribute('aria-sort') === 'descending') !== (wanted[1] === '-'))
      button.click();
  }

  var show = document.getElementById('show-marks');
  show.addEventListener('change', function () {
    document.body.classList.toggle('no-marks', !show.checked);
  });
})();
//]]>
)js");
    return script;
}
