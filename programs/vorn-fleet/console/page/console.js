// The console's page: one page whose views the URL's fragment picks (#overview, #boards,
// #board/VVVV:DDDD, #edits), over the console's API. Everything it shows comes from the server:
// the figures from the JSON the reports write, the compare view as compare's own page writer
// renders it, so the console never counts otherwise than vorn-fleet does.
'use strict';

const kRowsPerPage = 100;  // thousands of boards stay quick: the table draws one page of them
const kListed = 20;        // moved PCs and boards the compare view lists
const kExamples = 3;       // PCs of a board shown with their commentary
const kVendors = {'10de': 'NVIDIA', '1002': 'AMD', '8086': 'Intel'};

const state = {
    boards: null,        // GET /api/boards
    baselineBoards: null,  // GET /api/boards?of=baseline: DIR's files, which no edit changes
    rows: [],            // one record a board, with what the table sorts and filters by
    compare: null,       // GET /api/compare
    compareView: '',     // GET /view/compare: compare's page sections
    version: null,       // of the pending edits, for If-Match
    pending: [],         // the pending edits, oldest first
    table: {search: '', vendor: '', route: '', defaults: false, sort: 'pcs', descending: true, page: 0},
};

// ---- talking to the server ----

class Refusal extends Error {
    constructor(status, message) { super(message); this.status = status; }
}

async function call(method, path, body) {
    const headers = {};
    if (body !== undefined) headers['Content-Type'] = 'application/json';
    if (method !== 'GET' && state.version !== null) headers['If-Match'] = String(state.version);
    const answer = await fetch(path, {method, headers, credentials: 'same-origin',
                                      body: body === undefined ? undefined : JSON.stringify(body)});
    const text = await answer.text();
    const json = (answer.headers.get('Content-Type') || '').includes('json') && text ? parseOrNull(text) : null;
    if (!answer.ok) throw new Refusal(answer.status, json && json.error ? json.error : `${answer.status} ${answer.statusText}`);
    noteVersion(json);
    return json === null ? text : json;
}

function parseOrNull(text) {
    try { return JSON.parse(text); } catch (e) { return null; }
}

// Every change and the list of pending edits answer the state's version, which the next change
// carries as If-Match.
function noteVersion(json) {
    if (json && typeof json === 'object' && json.version !== undefined) state.version = json.version;
}

function say(text, isError) {
    const message = document.getElementById('message');
    message.textContent = text;
    message.hidden = !text;
    message.classList.toggle('error', Boolean(isError));
}

// Runs a change of the state; a refusal is said, and changes nothing here either. Whatever
// became of the change, what is shown after it is the server's state.
async function change(method, path, body) {
    let answer = null;
    try {
        answer = await call(method, path, body);
        say('');
        // A change answers what the edits now do: shown at once, before the rest is read again.
        if (answer && answer.compare) {
            state.compare = answer.compare;
            showFigures();
        }
    } catch (e) {
        if (e.status === 412) state.version = null;
        say(e.status === 412 ? 'Another tab changed the pending edits first; this page now shows them. Nothing was changed.'
            : e.status === 403 ? unanswered(e) : e.message, true);
    }
    try {
        await refresh();
    } catch (e) {
        say(unanswered(e), true);
    }
    return answer;
}

// A page that cannot read the state: without its token (a console started again has a new
// one), or with no console there.
function unanswered(e) {
    return e.status === 403 ? 'The console refused this page: open it with the address vorn-fleet serve printed (it carries the token).'
                            : `The console did not answer: ${e.message}`;
}

// ---- the state, read again after every change ----

async function refresh() {
    const [boards, compare, view, pending] = await Promise.all([
        call('GET', '/api/boards'),
        call('GET', `/api/compare?list=${kListed}`),
        call('GET', `/view/compare?list=${kListed}`),
        call('GET', '/api/edits'),
    ]);
    state.boards = boards;
    state.rows = boards.boards.map(boardRow);
    state.compare = compare;
    state.compareView = view;
    state.pending = pending.edits;
    if (!state.baselineBoards) state.baselineBoards = await call('GET', '/api/boards?of=baseline');
    showFigures();
    fillRouteChoices();
    await show();
    // Scripts that drive the page wait for this to change before they read it.
    document.body.dataset.refreshes = String(Number(document.body.dataset.refreshes || 0) + 1);
}

// ---- small builders of the page's elements ----

function el(tag, attributes, ...children) {
    const element = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) {
        if (value === undefined || value === null || value === false) continue;
        if (name === 'text') element.textContent = value;
        else if (name.startsWith('on')) element.addEventListener(name.slice(2), value);
        else element.setAttribute(name, value === true ? '' : value);
    }
    for (const child of children.flat()) if (child !== null && child !== undefined)
        element.append(child instanceof Node ? child : String(child));
    return element;
}

const number = n => Number(n).toLocaleString('en-US');
const pcs = n => `${number(n)} ${n === 1 ? 'PC' : 'PCs'}`;
const percent = (n, total) => `${(total ? 100 * n / total : 0).toFixed(1)}%`;

// Each heading takes the class of its column's cells, so that it is aligned as they are: a name
// to the left, a number to the right.
function table(className, headings, rows) {
    const first = rows[0] ? rows[0].children : [];
    return el('div', {class: 'wide'}, el('table', {class: className},
        el('thead', null, el('tr', null, headings.map((h, i) => el('th', {class: first[i] ? first[i].className : '', text: h})))),
        el('tbody', null, rows)));
}

// ---- what every view shows at its top: the pending edits' effect ----

function showFigures() {
    const c = state.compare;
    // Each tier's rise and fall stay together on one line when the header wraps on a phone.
    const group = (...parts) => el('span', {class: 'group'}, ...parts);
    document.getElementById('figures').replaceChildren(
        group(el('span', {class: 'figure', 'data-figure': 'moved'}, `Moved: ${pcs(c.moved)}`)), ' \u00b7 ',
        group('DX9C ', el('span', {class: 'figure up', 'data-figure': 'up-dx9'}, `\u25B2 ${number(c.up.dx9)}`), ' ',
              el('span', {class: 'figure down', 'data-figure': 'down-dx9'}, `\u25BC ${number(c.down.dx9)}`)), ' \u00b7 ',
        group('DX11 ', el('span', {class: 'figure up', 'data-figure': 'up-dx11'}, `\u25B2 ${number(c.up.dx11)}`), ' ',
              el('span', {class: 'figure down', 'data-figure': 'down-dx11'}, `\u25BC ${number(c.down.dx11)}`)), ' \u00b7 ',
        group(`of ${pcs(c.pcs)} graded`));
    document.getElementById('pending-count').textContent = state.pending.length ? `(${state.pending.length})` : '';
}

// ---- one board as the table knows it ----

const hexOf = id => id.replace(/^0x/, '').toLowerCase();

// The level at or below which half the board's PCs are.
function medianLevel(levels, count) {
    let seen = 0;
    for (const [level, n] of Object.entries(levels)) {
        seen += n;
        if (2 * seen >= count) return Number(level);
    }
    return 0;
}

function levelSpan(levels) {
    const held = Object.entries(levels).filter(([, n]) => n > 0).map(([level]) => Number(level));
    return held.length ? [Math.min(...held), Math.max(...held)] : [0, 0];
}

function mainRoute(routes) {
    return Object.entries(routes).sort((a, b) => b[1] - a[1])[0]?.[0] || '';
}

// How the board's entry applied: the values the file gave and to how many PCs, or the default.
function entryText(board) {
    // Each value stays whole on its line; the list breaks between values.
    const whole = text => text.replace(/ /g, '\u00a0');
    const values = Object.entries(board.overrides).map(([value, n]) => whole(`${value} (${pcs(n)})`));
    if (board.defaults) values.push(whole(`default (${pcs(board.defaults)})`));
    return values.length ? values.join(', ') : 'not read';
}

function boardRow(board) {
    const vendor = hexOf(board.vendor), device = hexOf(board.device);
    return {
        board, id: `${vendor}:${device}`, vendor, device, name: board.name || '', pcs: board.pcs,
        dx9: medianLevel(board.dx9, board.pcs), dx9Span: levelSpan(board.dx9),
        dx11: medianLevel(board.dx11, board.pcs), dx11Span: levelSpan(board.dx11),
        route: mainRoute(board.routes.dx9), routes: [...Object.keys(board.routes.dx9), ...Object.keys(board.routes.dx11)],
        entry: entryText(board), inFile: Object.keys(board.overrides).length > 0, defaults: board.defaults,
    };
}

// ---- Overview ----

function sectionOf(html, id) {
    const holder = document.createElement('div');
    holder.innerHTML = html;  // written by compare's page writer, every text escaped there
    return holder.querySelector(`#${id}`) || holder;
}

function showOverview() {
    const verdict = document.getElementById('overview-verdict');
    if (state.pending.length) verdict.replaceChildren(sectionOf(state.compareView, 'verdict'));
    else verdict.replaceChildren(el('p', {class: 'legend', text: 'No edits are pending: the players are graded as the baseline grades them.'}));
    // The baseline's own boards: what the players get today, whatever is pending.
    const b = state.baselineBoards;
    const rows = b.boards.map(boardRow);
    const routes = tier => Object.entries(b.routes[tier]).filter(([, n]) => n > 0)
        .map(([route, n]) => el('tr', null, el('td', {class: 'name', text: route}), el('td', {text: number(n)}),
                                  el('td', {text: percent(n, b.pcs)})));
    document.getElementById('overview-boards').replaceChildren(
        el('p', {class: 'summary', text: `${pcs(b.pcs)} graded on ${number(b.boardCount)} boards` +
              (b.refused ? `, ${number(b.refused)} refused` : '') +
              `; ${pcs(b.defaults)} graded by a default of a board's entry (the file has none for it).`}),
        el('p', {class: 'legend', text: 'The baseline’s files, without the pending edits: what the players get today.'}),
        el('div', {class: 'pair'},
           el('div', null, el('h3', {text: 'DX9C routes'}), table('routes', ['route', 'PCs', 'share'], routes('dx9'))),
           el('div', null, el('h3', {text: 'DX11 routes'}), table('routes', ['route', 'PCs', 'share'], routes('dx11')))),
        // Where an entry would change most: the boards whose PCs the file leaves to a default.
        el('h3', {text: 'The boards most graded by a default'}),
        table('boards', ['board', 'name', 'PCs by a default', 'PCs'], rows.filter(r => r.defaults > 0)
            .sort((a, b) => b.defaults - a.defaults || a.id.localeCompare(b.id)).slice(0, 10)
            .map(r => el('tr', null, el('td', {class: 'board'}, el('a', {href: `#board/${r.id}`, text: r.id})),
                         el('td', {class: 'name', text: r.name}), el('td', {text: number(r.defaults)}), el('td', {text: number(r.pcs)})))));
}

// ---- Boards ----

const kColumns = [
    {key: 'id', title: 'board'}, {key: 'name', title: 'name'}, {key: 'pcs', title: 'PCs'},
    {key: 'share', title: 'share', by: 'pcs'}, {key: 'dx9', title: 'DX9C level'}, {key: 'dx11', title: 'DX11 level'},
    {key: 'route', title: 'DX9C route'}, {key: 'entry', title: 'entry'}, {key: 'inFile', title: 'in the file'},
];

function fillRouteChoices() {
    const vendor = document.getElementById('board-vendor'), route = document.getElementById('board-route');
    const keep = (select, values, label) => {
        const chosen = select.value;
        select.replaceChildren(el('option', {value: '', text: 'all'}),
                               ...values.map(v => el('option', {value: v, text: label(v)})));
        select.value = values.includes(chosen) ? chosen : '';
    };
    const vendors = [...new Set(state.rows.map(r => r.vendor))].sort();
    keep(vendor, vendors, v => kVendors[v] ? `${kVendors[v]} (${v})` : v);
    keep(route, [...new Set([...Object.keys(state.boards.routes.dx9), ...Object.keys(state.boards.routes.dx11)])], r => r);
}

function chosenRows() {
    const t = state.table, search = t.search.trim().toLowerCase();
    const rows = state.rows.filter(r =>
        (!search || r.id.includes(search) || r.name.toLowerCase().includes(search)) &&
        (!t.vendor || r.vendor === t.vendor) && (!t.route || r.routes.includes(t.route)) &&
        (!t.defaults || r.defaults > 0));
    const column = kColumns.find(c => c.key === t.sort), key = column.by || column.key;
    const order = t.descending ? -1 : 1;
    return rows.sort((a, b) => {
        const x = a[key], y = b[key];
        const by = typeof x === 'string' ? x.localeCompare(y) : x - y;
        return order * by || b.pcs - a.pcs || a.id.localeCompare(b.id);
    });
}

function levelCell(median, span) {
    return el('td', {class: 'level', title: `half the PCs at ${median} or below; from ${span[0]} to ${span[1]}`},
              `${median}`, el('span', {class: 'span', text: span[0] === span[1] ? '' : ` (${span[0]}\u2013${span[1]})`}));
}

function showBoards() {
    const t = state.table, rows = chosenRows(), total = state.boards.pcs;
    const pages = Math.max(1, Math.ceil(rows.length / kRowsPerPage));
    t.page = Math.min(t.page, pages - 1);
    const head = document.querySelector('#board-table thead tr');
    head.replaceChildren(...kColumns.map(c => {
        const sorted = t.sort === c.key;
        return el('th', {'aria-sort': sorted ? (t.descending ? 'descending' : 'ascending') : 'none'},
                  el('button', {type: 'button', class: 'sort', 'data-sort': c.key, onclick: () => sortBy(c.key)},
                     c.title, sorted ? (t.descending ? ' \u2193' : ' \u2191') : ''));
    }));
    const shown = rows.slice(t.page * kRowsPerPage, (t.page + 1) * kRowsPerPage);
    document.querySelector('#board-table tbody').replaceChildren(...shown.map(r => el('tr', {class: 'board', 'data-board': r.id},
        el('td', {class: 'board'}, el('a', {href: `#board/${r.id}`, text: r.id})),
        el('td', {class: 'name', text: r.name}), el('td', {text: number(r.pcs)}), el('td', {text: percent(r.pcs, total)}),
        levelCell(r.dx9, r.dx9Span), levelCell(r.dx11, r.dx11Span), el('td', {class: 'name', text: r.route}),
        el('td', {class: 'name', text: r.entry}), el('td', {class: 'name', text: r.inFile ? 'yes' : 'no'}))));
    document.getElementById('board-count').textContent =
        `${number(rows.length)} of ${number(state.rows.length)} boards` + (rows.length > kRowsPerPage
            ? `; rows ${number(t.page * kRowsPerPage + 1)} to ${number(t.page * kRowsPerPage + shown.length)}` : '') + '.';
    document.getElementById('board-page').textContent = `page ${t.page + 1} of ${pages}`;
    document.getElementById('board-previous').disabled = t.page === 0;
    document.getElementById('board-next').disabled = t.page >= pages - 1;
}

function sortBy(key) {
    const t = state.table;
    // Text sorts from A, figures from the largest, as one would look for them first.
    if (t.sort === key) t.descending = !t.descending;
    else { t.sort = key; t.descending = !['id', 'name', 'route', 'entry'].includes(key); }
    t.page = 0;
    showBoards();
}

// ---- a Board ----

// A row a level, so that the eleven levels fit a phone's width.
function levelsTable(board) {
    const cell = (tier, level) => el('td', {text: board[tier][level] === undefined ? '\u2013' : number(board[tier][level])});
    return table('levels-table', ['level', 'DX9C PCs', 'DX11 PCs'],
                 Object.keys(board.dx9).map(level => el('tr', null, el('th', {text: level}), cell('dx9', level), cell('dx11', level))));
}

function limitsTable(board) {
    const limited = board.limitedBy || {};
    const row = (tier, title) => limited[tier] && el('tr', null, el('td', {class: 'name', text: title}),
        ['graphics', 'system', 'both'].map(side => el('td', {text: number(limited[tier][side])})));
    return table('limits', ['tier', 'the graphics score', 'the system score', 'both alike'], [row('dx9', 'DX9C'), row('dx11', 'DX11')]);
}

function routesTable(board) {
    const rows = [];
    for (const [tier, title] of [['dx9', 'DX9C'], ['dx11', 'DX11']])
        for (const [route, n] of Object.entries(board.routes[tier]))
            rows.push(el('tr', null, el('td', {class: 'name', text: title}), el('td', {class: 'name', text: route}),
                         el('td', {text: number(n)})));
    return table('routes', ['tier', 'route', 'PCs'], rows);
}

// The entries a board's PCs can read: those the server says its PCs asked for, each with the
// value the file gives (null: the default) and how many PCs asked; else the board's own entry,
// and for an NVIDIA board its legacy flag.
function entriesOf(row, detail) {
    if (detail && Array.isArray(detail.entries) && detail.entries.length)
        return detail.entries.map(e => ({file: e.file, section: e.section, key: e.key,
                                         read: `${e.value === null ? 'default' : e.value} (${pcs(e.pcs)})`}));
    const entries = [{file: 'evalPerformance.ini', section: row.vendor, key: row.device, read: row.entry}];
    if (row.vendor === '10de') entries.push({file: 'evalPerformance.ini', section: 'legacyNV', key: row.device});
    return entries;
}

// A removal is listed with no value: the default applies.
const removed = edit => edit.value === null;

// Sections and keys are told apart without regard to case, as the player's PC reads them.
function pendingValue(entry) {
    const alike = (a, b) => String(a).toLowerCase() === String(b).toLowerCase();
    const same = e => e.file === entry.file && alike(e.section, entry.section) && alike(e.key, entry.key);
    const last = state.pending.filter(same).pop();
    if (!last) return null;
    return removed(last) ? 'removed' : String(last.value);
}

function entryForm(entry) {
    const input = el('input', {class: 'value', inputmode: 'numeric', size: 6, 'aria-label': `value of [${entry.section}] ${entry.key}`});
    const path = `/api/entries/${encodeURIComponent(entry.file)}/${encodeURIComponent(entry.section)}/${encodeURIComponent(entry.key)}`;
    const set = async event => {
        event.preventDefault();
        if (input.value.trim() === '') { say('Give the value to set, a whole number.', true); return; }
        await change('PUT', path, {value: input.value.trim()});
    };
    const pending = pendingValue(entry);
    // Each cell names its column, which a phone shows beside it when the rows are stacked.
    const cell = (label, text) => el('td', {class: 'name', 'data-label': label, text});
    return el('tr', {class: 'entry', 'data-entry': `${entry.file}/${entry.section}/${entry.key}`},
        cell('file', entry.file), cell('entry', `[${entry.section}] ${entry.key}`),
        cell('read now', entry.read === undefined ? '' : String(entry.read)), cell('pending', pending === null ? '' : pending),
        el('td', {class: 'list', 'data-label': 'set or remove'}, el('form', {class: 'set', onsubmit: set}, input, ' ',
            el('button', {type: 'submit', class: 'set', text: 'Set'}), ' ',
            el('button', {type: 'button', class: 'remove', text: 'Remove', onclick: () => change('DELETE', path)}))));
}

function commentaryOf(example) {
    return el('div', {class: 'example'},
        el('h4', {text: `${example.id}: DX9C level ${example.dx9}, DX11 level ${example.dx11}, return ${example.return}`}),
        el('div', {class: 'pair commentary'},
           el('figure', {lang: 'zh-CN'}, el('figcaption', {text: 'As the player sees it'}), el('pre', {text: example.commentary})),
           el('figure', {lang: 'en'}, el('figcaption', {text: 'In English'}), el('pre', {text: example.english}))));
}

async function showBoard(id) {
    const holder = document.getElementById('board-detail');
    const row = state.rows.find(r => r.id === id);
    if (!row) { holder.replaceChildren(el('p', {class: 'empty', text: `No PC of the population has the board ${id}.`})); return; }
    let detail = null;
    try { detail = await call('GET', `/api/boards/${id}?examples=${kExamples}`); } catch (e) { detail = null; }
    const board = detail && detail.board ? detail.board : row.board;
    const examples = detail && Array.isArray(detail.examples) ? detail.examples : [];
    holder.replaceChildren(
        el('h2', {text: `${row.name || 'A board without a name'} (${row.id})`}),
        el('p', {class: 'summary', text: `${pcs(row.pcs)}, ${percent(row.pcs, state.boards.pcs)} of the population; ` +
              `the board's entry: ${row.entry}.`}),
        el('h3', {text: 'Its PCs at each level'}), levelsTable(board),
        el('h3', {text: 'What limits each level'}), limitsTable(board),
        el('h3', {text: 'Routes'}), routesTable(board),
        el('h3', {text: 'Its entries'}),
        table('entries', ['file', 'entry', 'read now', 'pending', 'set or remove'], entriesOf(row, detail).map(entryForm)),
        ...(examples.length ? [el('h3', {text: 'A few of its PCs'}), ...examples.map(commentaryOf)] : []));
}

// ---- Edits ----

function showEdits() {
    document.getElementById('undo').disabled = state.pending.length === 0;
    const pending = document.getElementById('pending');
    if (!state.pending.length) pending.replaceChildren(el('p', {text: 'None: the files are the baseline\u2019s.'}));
    else pending.replaceChildren(table('pending', ['file', 'entry', 'edit', 'alone, against the baseline'], state.pending.map(e => {
        return el('tr', null, el('td', {class: 'name', text: e.file}), el('td', {class: 'name', text: `[${e.section}] ${e.key}`}),
                  el('td', {class: 'name', text: removed(e) ? 'removed: the default applies' : `set to ${e.value}`}),
                  el('td', {class: 'name', 'data-effect': '', text: effectText(e.effect)}));
    })));
    const view = document.getElementById('compare-view');
    view.innerHTML = state.compareView;  // compare's page writer, every text escaped there
}

// What one edit alone does: null when it only means something after the edits before it.
function effectText(effect) {
    if (!effect) return 'only with the edits before it';
    if (!effect.moved) return 'moves no player';
    return `${pcs(effect.moved)} moved: DX9C \u25B2 ${number(effect.up.dx9)} \u25BC ${number(effect.down.dx9)}, ` +
           `DX11 \u25B2 ${number(effect.up.dx11)} \u25BC ${number(effect.down.dx11)}`;
}

function entryFromForm() {
    return ['file', 'section', 'key'].map(part => encodeURIComponent(document.getElementById(`entry-${part}`).value.trim())).join('/');
}

// ---- the views ----

async function show() {
    const hash = location.hash.replace(/^#/, '') || 'overview';
    const [view, argument] = hash.split('/');
    const known = ['overview', 'boards', 'board', 'edits'].includes(view) ? view : 'overview';
    for (const section of document.querySelectorAll('section.view')) section.hidden = section.id !== `view-${known}`;
    for (const link of document.querySelectorAll('nav a[data-view]'))
        link.classList.toggle('current', link.dataset.view === known || (known === 'board' && link.dataset.view === 'boards'));
    if (!state.boards) return;
    if (known === 'overview') showOverview();
    else if (known === 'boards') showBoards();
    else if (known === 'board') await showBoard(decodeURIComponent(argument || '').toLowerCase());
    else showEdits();
}

function wire() {
    const t = state.table;
    const filter = (id, event, take) => document.getElementById(id).addEventListener(event, e => {
        take(e.target); t.page = 0; showBoards();
    });
    filter('board-search', 'input', input => { t.search = input.value; });
    filter('board-vendor', 'change', select => { t.vendor = select.value; });
    filter('board-route', 'change', select => { t.route = select.value; });
    filter('board-defaults', 'change', box => { t.defaults = box.checked; });
    document.getElementById('board-filters').addEventListener('submit', e => e.preventDefault());
    document.getElementById('board-previous').addEventListener('click', () => { t.page--; showBoards(); });
    document.getElementById('board-next').addEventListener('click', () => { t.page++; showBoards(); });
    document.getElementById('undo').addEventListener('click', () => change('POST', '/api/undo'));
    document.getElementById('redo').addEventListener('click', () => change('POST', '/api/redo'));
    document.getElementById('save').addEventListener('click', async () => {
        const answer = await change('POST', '/api/save');
        if (!answer) return;
        const written = answer.written || answer.files || [];
        document.getElementById('saved').replaceChildren(el('p', {class: 'saved', text: `Saved ${written.length} file${written.length === 1 ? '' : 's'}:`}),
            el('ul', {class: 'saved'}, written.map(f => el('li', null, el('code', {text: f.path}), ' SHA-256 ', el('code', {class: 'sha', text: f.sha256})))));
    });
    document.getElementById('entry-form').addEventListener('submit', e => {
        e.preventDefault();
        const value = document.getElementById('entry-value').value.trim();
        if (value === '') { say('Give the value to set, a whole number.', true); return; }
        change('PUT', `/api/entries/${entryFromForm()}`, {value});
    });
    document.getElementById('entry-remove').addEventListener('click', () => change('DELETE', `/api/entries/${entryFromForm()}`));
    window.addEventListener('hashchange', () => show());
}

async function start() {
    wire();
    await show();
    try {
        await refresh();
    } catch (e) {
        document.getElementById('figures').textContent = '';
        say(unanswered(e), true);
    }
}

start();
