// The console's page: a shell that the views are built into. It reads the state through the
// same API that scripts use, with the cookie the token was taken to.
#include "console/console_page.h"

namespace console {

// Fetches the pending edits and the comparison's counts once per page load and writes them into
// the table. Both requests must succeed before any count replaces its "…"; if either fails, the
// problem line is shown instead. ask() parses the body before it looks at the status, so a refusal
// must be JSON too, with its reason in `error`, for that reason to be shown. Values go in as
// textContent, so markup in them is not interpreted. The ids given to show() must match the
// elements above, and the text must not contain the raw string's closing delimiter.
const char kConsolePage[] = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Vorn console</title>
<style>
body { font-family: sans-serif; margin: 1.5em; max-width: 60em; }
table { border-collapse: collapse; }
td, th { padding: 0.2em 0.8em; text-align: right; border-bottom: 1px solid #ddd; }
th:first-child, td:first-child { text-align: left; }
#problem { color: #a00; }
</style>
</head>
<body>
<h1>Vorn console</h1>
<p id="problem" hidden></p>
<p>Pending edits: <span id="edits">…</span> (version <span id="version">…</span>)</p>
<table id="summary">
<tr><th>What the pending edits do</th><th>PCs</th></tr>
<tr><td>PCs graded</td><td id="pcs">…</td></tr>
<tr><td>PCs that move</td><td id="moved">…</td></tr>
<tr><td>PCs refused</td><td id="refused">…</td></tr>
</table>
<script>
"use strict";
function show(id, text) { document.getElementById(id).textContent = String(text); }
async function ask(path) {
  const answer = await fetch(path, { credentials: "same-origin" });
  const body = await answer.json();
  if (!answer.ok) throw new Error(body.error || answer.statusText);
  return body;
}
async function refresh() {
  try {
    const [edits, compare] = await Promise.all([ask("/api/edits"), ask("/api/compare?list=0")]);
    show("edits", edits.edits.length);
    show("version", edits.version);
    show("pcs", compare.pcs);
    show("moved", compare.moved);
    show("refused", compare.refused);
  } catch (problem) {
    const where = document.getElementById("problem");
    where.textContent = "The console cannot be read: " + problem.message;
    where.hidden = false;
  }
}
refresh();
</script>
</body>
</html>
)page";

}  // namespace console
