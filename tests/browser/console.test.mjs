// The console as an operator works it, in Debian's Chromium: vorn-fleet serve over a population
// on the boards of the PCI ID database; the page opened from the URL it prints, a board searched
// for, the table sorted, the board opened and its entry set, the moved counts shown as the API
// gives them, a bad value and a stale tab refused with nothing changed, an undo, a save, and the
// saved files graded by vorn-fleet compare to the console's figures. Requests without the token,
// from another Host, with bad values or too big a body are refused with nothing changed, and
// the page says so. A server killed in the middle of its edits starts again from its journal,
// and the page opened on its new address shows the same edits and figures. Every view at the
// width of a desktop and of a phone: no sideways scroll, no labels over each other, contrast of
// 4.5:1 at least; the screenshots stay in OUT_DIR for a person to look at.
// Usage: node console.test.mjs VORN_FLEET FLEET_POPULATION EXAMPLES_DIR PCI_IDS OUT_DIR
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import readline from 'node:readline';
import {layoutInPage, startChromium} from './browser_support.mjs';

const [fleet, population, examples, pciIds, out] = process.argv.slice(2);
if (!out) {
    console.error('usage: node console.test.mjs VORN_FLEET FLEET_POPULATION EXAMPLES_DIR PCI_IDS OUT_DIR');
    process.exit(2);
}
fs.rmSync(out, {recursive: true, force: true});
fs.mkdirSync(out, {recursive: true});
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };

// Some 2,000 boards, most with a few PCs: the table pages, and the figures count each PC.
const pcs = path.join(out, 'population.jsonl');
fs.writeFileSync(pcs, execFileSync(population, ['--boards', pciIds, '20000', '1'], {maxBuffer: 1 << 30}));
const baseline = path.join(examples, 'overrides', 'defaults');
const edits = path.join(out, 'edits');

// The server, and the URL it prints once the population is graded; started again over the
// same edits folder after it is killed.
async function serve() {
    const server = spawn(fleet, ['serve', '--dir', baseline, '--edits', edits, '--pci-ids', pciIds, '--no-progress', pcs],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    const printed = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('vorn-fleet serve printed no URL within 120 s')), 120000);
        server.once('exit', code => reject(new Error(`vorn-fleet serve ended with ${code} before serving`)));
        readline.createInterface({input: server.stdout}).once('line', line => { clearTimeout(timer); resolve(line); });
    });
    const served = printed.match(/^Serving ((http:\/\/127\.0\.0\.1:(\d+))\/\?token=([0-9a-f]{32}))$/);
    if (!served) throw new Error(`vorn-fleet serve printed "${printed}"`);
    const exited = new Promise(resolve => server.once('exit', (code, signal) => resolve(signal || code)));
    return {server, exited, url: served[1], origin: served[2], port: Number(served[3]), token: served[4]};
}
let {server, exited, url, origin, port, token} = await serve();
const api = async (method, route) => {
    const answer = await fetch(origin + route, {method, headers: {Authorization: `Bearer ${token}`}});
    return answer.json();
};
// A request as node's http sends it, which can give any Host (a page cannot): its status and body.
function raw({method = 'PUT', route, body = '', host = `127.0.0.1:${port}`, auth = `Bearer ${token}`, headers = {}}) {
    return new Promise((resolve, reject) => {
        const all = {'Content-Length': Buffer.byteLength(body), ...headers};
        if (host !== null) all.Host = host;
        if (auth !== null) all.Authorization = auth;
        const request = http.request({host: '127.0.0.1', port, method, path: route, setHost: false, headers: all});
        let answered = false;
        request.on('response', answer => {
            answered = true;
            let text = '';
            answer.setEncoding('utf8');
            answer.on('data', d => { text += d; });
            answer.on('end', () => resolve({status: answer.statusCode, text}));
        });
        // A server that refuses a body may close before taking all of it; its answer counts.
        request.on('error', e => { if (!answered) reject(e); });
        request.end(body);
    });
}
// What a refused request must leave as it was: the version, the pending edits and the figures.
const stateNow = async () => JSON.stringify([await api('GET', '/api/edits'), await api('GET', '/api/compare?list=5')]);

const {browser, stop} = await startChromium();
const page = await browser.newPage();
// The console works offline: it asks nothing of any other address.
page.on('request', request => check(request.url().startsWith(origin + '/'), `the page asked for ${request.url()}`));
page.on('pageerror', error => failures.push(`the page's script failed: ${error.message}`));

// Each change of the state is shown once the page has read the state again.
const refreshes = () => page.evaluate(() => Number(document.body.dataset.refreshes || 0));
async function afterRefresh(act) {
    const before = await refreshes();
    await act();
    await page.waitForFunction(n => Number(document.body.dataset.refreshes || 0) > n, {timeout: 30000}, before);
}
const figures = () => page.$$eval('#figures [data-figure]', spans => Object.fromEntries(spans.map(s => [s.dataset.figure, s.textContent])));
const number = n => n.toLocaleString('en-US');
// The figures the page shows are those of GET /api/compare.
async function figuresAreTheApis(where) {
    const c = await api('GET', '/api/compare?list=0');
    const expected = {moved: `Moved: ${number(c.moved)} ${c.moved === 1 ? 'PC' : 'PCs'}`,
                      'up-dx9': `\u25B2 ${number(c.up.dx9)}`, 'down-dx9': `\u25BC ${number(c.down.dx9)}`,
                      'up-dx11': `\u25B2 ${number(c.up.dx11)}`, 'down-dx11': `\u25BC ${number(c.down.dx11)}`};
    const shown = await figures();
    check(JSON.stringify(shown) === JSON.stringify(expected), `${where}: the page shows ${JSON.stringify(shown)}, the API ${JSON.stringify(expected)}`);
    return c;
}

const shots = [];
async function look(view, width) {
    const m = await page.evaluate(layoutInPage);
    const where = `${view} at ${width} px`;
    check(m.pageWidth <= m.windowWidth, `${where}: the page is ${m.pageWidth} px wide in a window of ${m.windowWidth}`);
    check(m.overlaps.length === 0, `${where}: labels overlap: ${m.overlaps.slice(0, 5).join('; ')}`);
    for (const c of m.contrasts) check(c.ratio >= 4.5, `${where}: "${c.text}" has a contrast of ${c.ratio.toFixed(2)}`);
    const shot = path.join(out, `console-${view}-${width}.png`);
    await page.screenshot({path: shot, fullPage: true});
    shots.push(shot);
}
async function lookAtEveryView(stage, board) {
    for (const width of [1300, 390]) {
        await page.setViewport({width, height: 900});
        for (const view of ['overview', 'boards', `board/${board}`, 'edits']) {
            await page.evaluate(hash => { location.hash = hash; }, view);
            await page.waitForFunction(v => !document.getElementById(`view-${v}`).hidden, {}, view.split('/')[0]);
            if (view.startsWith('board/')) await page.waitForSelector('tr.entry');
            await look(`${stage}-${view.replace('/', '-').replace(':', '-')}`, width);
        }
    }
}

try {
    // The URL as printed: the token goes to a cookie and out of the address.
    await page.setViewport({width: 1300, height: 900});
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.refreshes);
    check(!page.url().includes(token), `the token stays in the address ${page.url()}`);
    await figuresAreTheApis('opened');

    // The board to edit: the Intel board with the most PCs graded by the default score, which
    // an entry of 9 lifts.
    const boards = await api('GET', '/api/boards');
    const intel = boards.boards.filter(b => b.vendor === '0x8086' && b.defaults > 0).sort((a, b) => b.defaults - a.defaults)[0];
    const id = `${intel.vendor.slice(2)}:${intel.device.slice(2)}`;

    // Search by ID, then by a part of the name: the board is among the rows, and every row matches.
    await page.evaluate(() => { location.hash = 'boards'; });
    await page.waitForSelector('tr.board');
    const rows = () => page.$$eval('tr.board', trs => trs.map(tr => ({id: tr.dataset.board, name: tr.children[1].textContent,
                                                                       pcs: Number(tr.children[2].textContent.replace(/,/g, ''))})));
    const all = await rows();
    check(all.length === 100, `the first page holds ${all.length} rows, not 100`);
    // The next page: the next hundred boards, most PCs first as on the first.
    await page.click('#board-next');
    const next = await rows();
    check(next.length === 100 && next[0].pcs <= all[99].pcs && !next.some(r => all.some(a => a.id === r.id)),
          `the second page shows ${next.length} rows from ${next[0]?.id}`);
    check((await page.$eval('#board-count', e => e.textContent)).includes('rows 101 to 200'), 'the second page is not rows 101 to 200');
    await page.click('#board-previous');
    for (const [search, matches] of [[id, r => r.id === id], [intel.name.slice(0, 12).toUpperCase(), r => r.name.toUpperCase().includes(intel.name.slice(0, 12).toUpperCase())]]) {
        await page.$eval('#board-search', e => { e.value = ''; });
        await page.type('#board-search', search);
        const found = await rows();
        check(found.some(r => r.id === id), `searching "${search}" does not find ${id}`);
        check(found.every(matches), `searching "${search}" shows ${found.filter(r => !matches(r)).map(r => r.id).slice(0, 3)}`);
    }
    await page.$eval('#board-search', e => { e.value = ''; e.dispatchEvent(new Event('input')); });

    // Sorting: by PCs, most first, then fewest first; by name, A first.
    const sortedBy = async (column, key, descending) => {
        await page.click(`button[data-sort=${column}]`);
        const shown = (await rows()).map(key);
        const sorted = shown.slice().sort((a, b) => (typeof a === 'string' ? a.localeCompare(b) : a - b) * (descending ? -1 : 1));
        check(JSON.stringify(shown) === JSON.stringify(sorted), `sorted by ${column}${descending ? ', descending' : ''}: ${shown.slice(0, 5)}`);
    };
    await sortedBy('name', r => r.name, false);
    await sortedBy('pcs', r => r.pcs, true);
    await sortedBy('pcs', r => r.pcs, false);
    // Each filter keeps the boards it names, which the table counts.
    const filters = [
        {what: 'graded by a default', set: () => page.click('#board-defaults'), undo: () => page.click('#board-defaults'),
         keeps: b => b.defaults > 0},
        {what: 'the vendor 8086', set: () => page.select('#board-vendor', '8086'), undo: () => page.select('#board-vendor', ''),
         keeps: b => b.vendor === '0x8086'},
        {what: 'the route amd-ginf', set: () => page.select('#board-route', 'amd-ginf'), undo: () => page.select('#board-route', ''),
         keeps: b => 'amd-ginf' in b.routes.dx9 || 'amd-ginf' in b.routes.dx11},
    ];
    for (const filter of filters) {
        await filter.set();
        const kept = boards.boards.filter(filter.keeps).length;
        const counted = await page.$eval('#board-count', e => e.textContent);
        check(kept > 0 && counted.startsWith(`${number(kept)} of ${number(boards.boardCount)} boards`),
              `filtered by ${filter.what}: "${counted}", not ${kept} boards`);
        await filter.undo();
    }

    // Open the board and set its entry.
    await page.type('#board-search', id);
    await page.click(`tr.board[data-board="${id}"] a`);
    const entry = `tr.entry[data-entry="evalPerformance.ini/8086/${intel.device.slice(2)}"]`;
    await page.waitForSelector(entry);
    const setEntry = async value => {
        await page.$eval(`${entry} input`, e => { e.value = ''; });
        await page.type(`${entry} input`, value);
        await afterRefresh(() => page.click(`${entry} button.set`));
    };
    const clicked = Date.now();
    await setEntry('9');
    console.log(`the board's edit: ${Date.now() - clicked} ms from the click until the page showed it all`);
    const edited = await figuresAreTheApis('the board edited');
    check(edited.moved > 0 && edited.up.dx9 > 0, `setting ${id} to 9 moved ${edited.moved} PCs, ${edited.up.dx9} up in DX9C`);

    // A value the entry cannot use is refused, said on the page, and changes nothing.
    await setEntry('twelve');
    const refusal = await page.$eval('#message', e => (e.hidden ? '' : e.textContent));
    check(refusal.length > 0, 'a value that is not a number is not said to be refused');
    check(JSON.stringify(await api('GET', '/api/compare?list=0')) === JSON.stringify(edited), 'a refused value changed the figures');

    // A second tab changes the state first: this tab's edit is refused as stale, and the page
    // then shows the state the other tab made.
    const other = await fetch(`${origin}/api/entries/Tolkgameset.ini/BV/8gmax`, {method: 'PUT',
        headers: {Authorization: `Bearer ${token}`, 'Content-Type': 'application/json'}, body: '{"value":"3"}'});
    check(other.ok, `the second tab's edit answered ${other.status}`);
    await setEntry('8');
    const stale = await page.$eval('#message', e => (e.hidden ? '' : e.textContent));
    check(/another tab/i.test(stale), `a stale edit says "${stale}"`);
    const both = await figuresAreTheApis('after the stale edit');
    check(both.down.dx11 > 0, 'the second tab\'s [BV] 8gmax=3 moves no PC down in DX11');

    await lookAtEveryView('edited', id);

    // Undo takes the second tab's edit back; save writes the board's entry alone.
    await page.evaluate(() => { location.hash = 'edits'; });
    await afterRefresh(() => page.click('#undo'));
    const undone = await figuresAreTheApis('undone');
    check(JSON.stringify(undone) === JSON.stringify(edited), 'after the undo the figures are not those of the board\'s edit alone');
    // The compare view is compare's page for the same figures.
    const verdict = await page.$eval('#compare-view #verdict', e => e.innerText);
    check(verdict.includes(`Moved: ${number(undone.moved)} PCs (`), `the compare view's verdict says ${verdict.slice(0, 300)}`);
    check(await page.$$eval('#compare-view figure.chart', f => f.length) >= 4, 'the compare view draws no charts');
    const pending = await page.$$eval('#pending tbody tr', trs => trs.map(tr => tr.innerText));
    check(pending.length === 1 && pending[0].includes(intel.device.slice(2)), `pending after the undo: ${pending}`);
    await afterRefresh(() => page.click('#save'));
    const saved = await page.$$eval('ul.saved li code:first-child', codes => codes.map(c => c.textContent));
    check(saved.length > 0 && saved.every(p => p.startsWith(edits)), `saved ${saved}, not into ${edits}`);
    await page.screenshot({path: path.join(out, 'console-saved-1300.png'), fullPage: true});

    // The saved files grade as the console said.
    const again = JSON.parse(execFileSync(fleet, ['compare', '--before', baseline, '--after', edits, '--json', '--list', '0',
                                                  '--pci-ids', pciIds, '--no-progress', pcs], {maxBuffer: 1 << 28}).toString());
    for (const field of ['pcs', 'refused', 'moved', 'up', 'down', 'transitions', 'movedBoards'])
        check(JSON.stringify(again[field]) === JSON.stringify(undone[field]),
              `compare over the saved files gives ${field} ${JSON.stringify(again[field]).slice(0, 200)}, the console ${JSON.stringify(undone[field]).slice(0, 200)}`);
    for (const tier of ['dx9', 'dx11', 'return'])
        check(JSON.stringify(again.after[tier]) === JSON.stringify(undone.after[tier]), `the saved files' ${tier} levels differ from the console's`);

    // Refused at the door or for what it asks, each with its status and what is wrong, and
    // nothing changed. The board's entry as a request names it.
    const boardEntry = `/api/entries/evalPerformance.ini/8086/${intel.device.slice(2)}`;
    const eightGig = '/api/entries/Tolkgameset.ini/BV/8gmax';
    const refusals = [
        {what: 'no token', route: eightGig, body: '{"value":"3"}', auth: null, status: 403},
        {what: 'a wrong token', route: eightGig, body: '{"value":"3"}', auth: `Bearer ${'0'.repeat(32)}`, status: 403},
        {what: 'a wrong token as the cookie', route: eightGig, body: '{"value":"3"}', auth: null,
         headers: {Cookie: `vorn_token=${'0'.repeat(32)}`}, status: 403},
        {what: 'a foreign Host', route: eightGig, body: '{"value":"3"}', host: `rebound.example:${port}`, status: 403},
        {what: 'a foreign Host reading the figures', method: 'GET', route: '/api/compare?list=5', host: `rebound.example:${port}`, status: 403},
        {what: 'a foreign Host opening the page with the token', method: 'GET', route: `/?token=${token}`, auth: null,
         host: `rebound.example:${port}`, status: 403},
        {what: 'no Host', route: eightGig, body: '{"value":"3"}', host: null, status: 403},
        {what: 'a value that is no number', route: boardEntry, body: '{"value":"twelve"}', status: 422},
        {what: 'a value with a leading zero', route: boardEntry, body: '{"value":"09"}', status: 422},
        {what: 'a value the PC reads as another', route: boardEntry, body: '{"value":"20"}', status: 422},
        {what: 'a value that reads as none', route: eightGig, body: '{"value":"0"}', status: 422},
        {what: 'a value that is not a string', route: boardEntry, body: '{"value":9}', status: 400},
        {what: 'a body that is no JSON', route: boardEntry, body: 'value=9', status: 400},
        {what: 'an unknown file', route: '/api/entries/Other.ini/BV/8gmax', body: '{"value":"3"}', status: 404},
        {what: 'a section the library never reads', route: '/api/entries/Tolkgameset.ini/8086/8gmax', body: '{"value":"3"}', status: 422},
        {what: 'removing an entry the file lacks', method: 'DELETE', route: '/api/entries/evalPerformance.ini/8086/0412', status: 422},
        {what: 'an oversized body', route: boardEntry, body: `{"value":"${'9'.repeat(70000)}"}`, status: 413},
        {what: 'a stale If-Match', method: 'POST', route: '/api/undo', headers: {'If-Match': '0'}, status: 412},
    ];
    for (const refusal of refusals) {
        const before = await stateNow();
        const answer = await raw(refusal);
        check(answer.status === refusal.status, `${refusal.what}: answered ${answer.status}, not ${refusal.status}: ${answer.text.slice(0, 200)}`);
        let error = '';
        try { error = JSON.parse(answer.text).error; } catch (e) { /* said below */ }
        check(typeof error === 'string' && error.length > 0, `${refusal.what}: the answer says no error: ${answer.text.slice(0, 200)}`);
        check(await stateNow() === before, `${refusal.what}: the refused request changed the edits or the figures`);
    }

    // The page says when it is refused: a body too big for the server, and a page whose token
    // is gone (its cookie cleared).
    await page.evaluate(hash => { location.hash = hash; }, `board/${id}`);
    await page.waitForSelector(`${entry} input`);
    const saidOnThePage = async (what, act) => {
        const before = await stateNow();
        await page.$eval('#message', e => { e.hidden = true; e.textContent = ''; });
        await act();
        const said = await page.waitForFunction(() => {
            const m = document.getElementById('message');
            return !m.hidden && m.classList.contains('error') && m.textContent;
        }, {timeout: 10000}).then(h => h.jsonValue(), () => '');
        check(said.length > 0, `${what}: the page says nothing of the refusal`);
        check(await stateNow() === before, `${what}: the refused edit changed the edits or the figures`);
        return said;
    };
    // The state is read again after this refusal (the board's view drawn anew), not after the next.
    await saidOnThePage('a value too big to send', () => afterRefresh(async () => {
        await page.$eval(`${entry} input`, e => { e.value = '9'.repeat(70000); });
        await page.click(`${entry} button.set`);
    }));
    await page.deleteCookie({name: 'vorn_token', url: origin});
    const noToken = await saidOnThePage('an edit without the token', async () => {
        await page.$eval(`${entry} input`, e => { e.value = '7'; });
        await page.click(`${entry} button.set`);
    });
    check(/address vorn-fleet serve printed/.test(noToken), `an edit without the token says "${noToken}"`);
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.refreshes);

    // Killed in the middle of its edits, with an edit undone and another on its way, the server
    // starts again over the same edits folder from its journal. What it had answered is all
    // there; the edit on its way when it died is there whole or not at all.
    await page.evaluate(hash => { location.hash = hash; }, `board/${id}`);
    await page.waitForSelector(`${entry} input`);
    await setEntry('7');
    await page.evaluate(() => { location.hash = 'edits'; });
    await page.waitForFunction(() => !document.getElementById('view-edits').hidden);
    await page.select('#entry-file', 'Tolkgameset.ini');
    for (const [field, value] of [['#entry-section', 'BV'], ['#entry-key', '8gmax'], ['#entry-value', '2']]) {
        await page.$eval(field, e => { e.value = ''; });
        await page.type(field, value);
    }
    await afterRefresh(() => page.click('#entry-set'));
    await afterRefresh(() => page.click('#entry-remove'));
    await afterRefresh(() => page.click('#undo'));
    const answered = await api('GET', '/api/edits');
    const answeredCompare = await api('GET', '/api/compare?list=5');
    check(answered.edits.length >= 2, `before the kill ${answered.edits.length} edits are pending`);
    const onItsWay = fetch(origin + eightGig, {method: 'PUT', headers: {Authorization: `Bearer ${token}`}, body: '{"value":"6"}'})
        .then(a => a.status, () => 'no answer');
    // Killed once the edit has reached the server, most likely while the PCs are graded again
    // after its journal line was written: journaled, never answered.
    const sent = Date.now();
    await new Promise(resolve => setTimeout(resolve, 20));
    server.kill('SIGKILL');
    const killedAfter = Date.now() - sent;
    check(await exited === 'SIGKILL', 'the server was not killed');
    const lastAnswer = await onItsWay;

    const oldToken = token;
    ({server, exited, url, origin, port, token} = await serve());
    check(token !== oldToken, 'the server started again with the same token');
    const restarted = await api('GET', '/api/edits');
    const landed = restarted.version === answered.version + 1;
    console.log(`the edit on its way, killed ${killedAfter} ms after it was sent: ${landed ? 'journaled' : 'not journaled'}, answered ${lastAnswer}`);
    check(lastAnswer !== 200 || landed, 'the edit the killed server answered is not in its journal');
    check(restarted.version === answered.version || landed, `started again at version ${restarted.version}, not ${answered.version}`);
    const expectedEdits = landed ? [...answered.edits, {file: 'Tolkgameset.ini', section: 'BV', key: '8gmax', value: '6'}] : answered.edits;
    // Each edit as made; what it does alone is the held population's, checked elsewhere.
    const asMade = edits => edits.map(({effect, ...made}) => made);
    check(JSON.stringify(asMade(restarted.edits)) === JSON.stringify(asMade(expectedEdits)),
          `started again with the edits ${JSON.stringify(asMade(restarted.edits))}, not ${JSON.stringify(asMade(expectedEdits))}`);
    if (!landed) check(JSON.stringify(await api('GET', '/api/compare?list=5')) === JSON.stringify(answeredCompare),
                       'started again, the figures are not those the killed server gave');

    // The browser still holds the killed server's token, which the new one refuses. Opened on
    // the new address, the page shows the restarted state; a redo then makes the undone edit
    // again.
    const withOldToken = await page.goto(origin + '/');
    check(withOldToken.status() === 403, `the killed server's token opens the new server's page (${withOldToken.status()})`);
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.refreshes);
    await figuresAreTheApis('started again');
    await page.evaluate(() => { location.hash = 'edits'; });
    await page.waitForFunction(n => document.querySelectorAll('#pending tbody tr').length === n, {timeout: 10000},
                               restarted.edits.length).catch(() => {});
    const listed = await page.$$eval('#pending tbody tr', trs => trs.map(tr => tr.innerText));
    check(listed.length === restarted.edits.length && restarted.edits.every((e, i) => listed[i].includes(e.key)),
          `started again, the page lists the pending edits ${JSON.stringify(listed)}`);
    if (landed) {
        const redo = await raw({method: 'POST', route: '/api/redo'});
        check(redo.status === 409, `after the edit that followed the undo, a redo answers ${redo.status}`);
    } else {
        await afterRefresh(() => page.click('#redo'));
        check((await api('GET', '/api/edits')).edits.length === answered.edits.length + 1, 'the undone edit is not made again after the restart');
        await figuresAreTheApis('redone after the restart');
    }
} finally {
    await stop();
    server.kill('SIGTERM');
}
console.log('screenshots:', shots.join(' '));
for (const f of failures) console.error('FAILED:', f);
process.exit(failures.length ? 1 : 0);
