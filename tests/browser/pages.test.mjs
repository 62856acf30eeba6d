// The pages of vorn-fleet as a person sees them: Debian's Chromium renders compare's and boards'
// pages of a population at the width of a desktop and of a phone, and on paper, and each figure,
// bar, label and colour shown is checked against the JSON report of the same run.
// Usage: node pages.test.mjs VORN_FLEET FLEET_POPULATION EXAMPLES_DIR OUT_DIR
//   VORN_BROWSER_PCS: the PCs of the population (25000); VORN_PCI_IDS: the PCI ID database whose
//   display boards they have (Debian's, /usr/share/misc/pci.ids)
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {layoutInPage, startChromium} from './browser_support.mjs';

const [fleet, population, examples, out] = process.argv.slice(2);
if (!out) { console.error('usage: node pages.test.mjs VORN_FLEET FLEET_POPULATION EXAMPLES_DIR OUT_DIR'); process.exit(2); }
fs.mkdirSync(out, {recursive: true});
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };
const started = Date.now();
const seconds = () => ((Date.now() - started) / 1000).toFixed(1);

// A population on the two thousand display boards of the PCI ID database, their shares falling
// steeply as the players' do: on two cores in CI, 25,000 PCs meet 2,029 of them in a few
// seconds; scripts/pages-at-scale runs the same checks over a million.
const count = process.env.VORN_BROWSER_PCS || '25000';
const pciIds = process.env.VORN_PCI_IDS || '/usr/share/misc/pci.ids';
const pcs = path.join(out, 'population.jsonl');
const into = fs.openSync(pcs, 'w');
execFileSync(population, ['--boards', pciIds, count, '25'], {stdio: ['ignore', into, 'inherit']});
fs.closeSync(into);
const overrides = d => path.join(examples, 'overrides', d);
const run = args => JSON.parse(execFileSync(fleet, [...args, '--no-progress', pcs], {maxBuffer: 1 << 28}).toString());

// The change: the 8 GB band capped lower (DX11 falls), and the most common Intel boards and the
// NVIDIA boards whose driver gives no shader count raised (DX9C rises), so that both directions,
// many boards and both tiers move.
const boardsJson = run(['boards', '--dir', overrides('defaults'), '--json', '--html', path.join(out, 'boards.html')]);
const most = vendor => boardsJson.boards.filter(b => b.vendor === vendor).slice(0, 15).map(b => `${b.device.slice(2)}=6`);
const after = path.join(out, 'after');
fs.mkdirSync(after, {recursive: true});
fs.writeFileSync(path.join(after, 'Tolkgameset.ini'), '[BV]\n8gmax=3\n');
fs.writeFileSync(path.join(after, 'evalPerformance.ini'), ['[8086]', ...most('0x8086'), '[10de]', ...most('0x10de'), ''].join('\n'));
const compareJson = run(['compare', '--before', overrides('defaults'), '--after', after, '--json',
                         '--html', path.join(out, 'compare.html')]);
console.log(`${count} PCs graded and compared in ${seconds()} s`);

const number = n => n.toLocaleString('en-US');
const {browser, stop} = await startChromium();

// In the page: what each chart, table and fold shows, to be checked against the JSON.
function measureInPage() {
    // The folded rows are measured as a reader who opens them sees them.
    for (const fold of document.querySelectorAll('details')) fold.open = true;
    const bars = [...document.querySelectorAll('figure.chart rect.bar')].map(r => ({
        tier: r.closest('figure').dataset.tier, set: r.closest('figure').dataset.set, level: r.dataset.level,
        height: r.getBoundingClientRect().height, svgHeight: r.closest('svg').getBoundingClientRect().height,
        viewHeight: r.closest('svg').viewBox.baseVal.height, drawn: r.height.baseVal.value}));
    const counts = [...document.querySelectorAll('figure.chart')].map(f => ({tier: f.dataset.tier, set: f.dataset.set,
        counts: [...f.querySelectorAll('text.count')].map(t => t.textContent)}));
    const heat = [...document.querySelectorAll('table.heat')].map(t => t.closest('section').id + ':' +
        [...t.querySelectorAll('td[class^=rise], td[class^=fall]')].map(c => c.innerText).join('|'));
    const keys = [...document.querySelectorAll('table.key td[class]')].map(c => c.className);
    const boards = [...document.querySelectorAll('tr.board')].map(row => ({board: row.dataset.board, pcs: row.children[2].textContent,
        charts: [...row.querySelectorAll('svg.levels')].map(svg => ({tier: svg.dataset.tier,
            rects: [...svg.querySelectorAll('rect')].map(r => ({pcs: +r.dataset.pcs, height: r.getBoundingClientRect().height}))}))}));
    const changes = [...document.querySelectorAll('figure.change')].map(f => ({tier: f.dataset.tier,
        rows: [...f.querySelectorAll('tr[data-level]')].map(row => {
            const bar = row.querySelector('span.bar');
            return {level: row.dataset.level, change: +row.dataset.change, pcs: row.children[2].innerText,
                    points: row.children[3].innerText, width: bar ? bar.getBoundingClientRect().width : 0,
                    half: bar ? bar.parentElement.getBoundingClientRect().width - parseFloat(getComputedStyle(bar.parentElement).borderRightWidth) : 0, falls: !!row.querySelector('div.fall span.bar')};
        })}));
    const movedBoards = [...document.querySelectorAll('tr.moved-board')].map(row => [...row.children].map(c => c.textContent));
    const folded = [...document.querySelectorAll('#moved-boards details.more summary')].map(s => s.textContent);
    const midWord = [...document.querySelectorAll('td.name, figcaption, h1, h2, p')].filter(e => {
        // A word broken between lines shows as a line box narrower than the text's words.
        const range = document.createRange(); range.selectNodeContents(e);
        const lines = [...range.getClientRects()].length;
        const words = e.innerText.split(/[\s\-\/]+/).filter(Boolean).length;
        return lines > words;
    }).map(e => e.innerText);
    return {bars, counts, heat, keys, boards, changes, movedBoards, folded, midWord, summary: (document.querySelector('#verdict') || document.querySelector('p.summary')).innerText};
}

function checkCompare(m, width) {
    const where = `compare at ${width} px`;
    const j = compareJson;
    // The verdict's sentences, each figure as the JSON gives it.
    const pcs = n => `${number(n)} ${n === 1 ? 'PC' : 'PCs'}`;
    check(m.summary.includes(`Graded: ${pcs(j.pcs)}.`), `${where}: the verdict's PCs ${m.summary} are not ${j.pcs}`);
    check(m.summary.includes(`Moved: ${pcs(j.moved)} (`), `${where}: the verdict's moved are not ${j.moved}`);
    check(m.summary.includes(`DX11: ${pcs(j.up.dx11)} (`) && m.summary.includes(`up, ${pcs(j.down.dx11)} (`),
          `${where}: DX11 up and down are not the JSON's`);
    for (const chart of m.counts) {
        const levels = j[chart.set][chart.tier];
        const expected = Object.keys(levels).map(k => number(levels[k]));
        check(JSON.stringify(chart.counts) === JSON.stringify(expected), `${where}: ${chart.set} ${chart.tier} counts ${chart.counts} are not ${expected}`);
    }
    // Both charts of a tier on one scale: every bar's height is its count times one factor.
    for (const tier of ['dx9', 'dx11', 'return']) {
        const bars = m.bars.filter(b => b.tier === tier);
        const most = Math.max(...bars.map(b => j[b.set][tier][b.level]));
        const tallest = bars.find(b => j[b.set][tier][b.level] === most);
        for (const b of bars) {
            const expected = tallest.height * j[b.set][tier][b.level] / most;
            check(Math.abs(b.height - expected) < 0.05, `${where}: ${tier} ${b.set} bar ${b.level} is ${b.height} px, not ${expected}`);
        }
    }
    for (const tier of ['dx9', 'dx11']) {
        const moves = j.transitions[tier];
        const shown = m.heat.find(h => h.startsWith(`moves-${tier}:`));
        if (moves.length === 0) { check(!shown, `${where}: a ${tier} heat map without moves`); continue; }
        const expected = moves.slice().sort((a, b) => a.from - b.from || a.to - b.to)
            .map(t => `${t.to > t.from ? '\u25B2' : '\u25BC'} ${number(t.pcs)}`).join('|');
        check(shown === `moves-${tier}:${expected}`, `${where}: ${tier} heat map ${shown} is not ${expected}`);
    }
    // The net change of each level some PCs have, its bar as long as its change on one scale
    // for the tier, to the left for a loss.
    const points = (b, a) => a === b ? '0 pp' : `${a > b ? '\u25B2 +' : '\u25BC \u2212'}${(Math.abs(a - b) * 100 / j.pcs).toFixed(2)} pp`;
    for (const tier of ['dx9', 'dx11', 'return']) {
        const chart = m.changes.find(c => c.tier === tier);
        const occurring = Object.keys(j.before[tier]).filter(k => j.before[tier][k] + j.after[tier][k] > 0);
        check(chart && JSON.stringify(chart.rows.map(r => r.level)) === JSON.stringify(occurring),
              `${where}: the ${tier} change chart shows levels ${chart && chart.rows.map(r => r.level)}, not ${occurring}`);
        if (!chart) continue;
        const largest = Math.max(...occurring.map(k => Math.abs(j.after[tier][k] - j.before[tier][k])));
        for (const row of chart.rows) {
            const [b, a] = [j.before[tier][row.level], j.after[tier][row.level]];
            const shown = a === b ? '0' : `${a > b ? '\u25B2 +' : '\u25BC \u2212'}${number(Math.abs(a - b))}`;
            check(row.change === a - b && row.pcs === shown, `${where}: ${tier} level ${row.level} changes by ${row.pcs}, not ${a - b}`);
            check(row.points === points(b, a), `${where}: ${tier} level ${row.level} changes by ${row.points}, not ${points(b, a)}`);
            check(row.falls === a < b, `${where}: ${tier} level ${row.level}'s bar is on the wrong side`);
            const expected = largest === 0 ? 0 : row.half * Math.abs(a - b) / largest;
            check(Math.abs(row.width - expected) < 0.5, `${where}: ${tier} level ${row.level}'s bar is ${row.width} px, not ${expected}`);
        }
    }
    // Every moved board, in the JSON's order, with its board's PCs, up and down, and share moved.
    const graded = new Map(j.gradedBoards.map(b => [`${b.vendor.slice(2)}:${b.device.slice(2)}`, b.pcs]));
    check(m.movedBoards.length === j.movedBoards.length, `${where}: ${m.movedBoards.length} moved boards of ${j.movedBoards.length}`);
    j.movedBoards.forEach((board, i) => {
        const row = m.movedBoards[i];
        if (!row) return;
        const id = `${board.vendor.slice(2)}:${board.device.slice(2)}`;
        const moves = (tier, up) => board.transitions[tier].filter(t => (t.to > t.from) === up).reduce((n, t) => n + t.pcs, 0);
        const cell = (glyph, n) => n === 0 ? '' : `${glyph} ${number(n)}`;
        const expected = [id, board.name, number(graded.get(id)), number(board.pcs),
                          cell('\u25B2', moves('dx9', true)), cell('\u25BC', moves('dx9', false)),
                          cell('\u25B2', moves('dx11', true)), cell('\u25BC', moves('dx11', false))];
        const shown = [...row.slice(0, 4), ...row.slice(5, 9)];
        check(JSON.stringify(shown) === JSON.stringify(expected), `${where}: moved board ${i} is ${shown}, not ${expected}`);
        // The share as the page rounds it, to a tenth of a percent.
        const share = 100 * board.pcs / graded.get(id);
        check(/^\d+\.\d%$/.test(row[4]) && Math.abs(parseFloat(row[4]) - share) <= 0.05 + 1e-9, `${where}: ${id} moved ${row[4]} of its PCs, not ${share}%`);
    });
    const folds = j.movedBoards.length > 50 ? [`The other ${number(j.movedBoards.length - 50)} boards (open to see them)`] : [];
    check(JSON.stringify(m.folded) === JSON.stringify(folds), `${where}: the moved boards fold ${m.folded}, not ${folds}`);
    const shades = new Set(m.keys);
    check(m.heat.join('').length === 0 || shades.size > 0, `${where}: a heat map without its key`);
}

function checkBoards(m, width) {
    const where = `boards at ${width} px`;
    const j = boardsJson;
    check(m.summary.includes(`${number(j.pcs)} PCs graded on ${number(j.boardCount)} boards`), `${where}: summary ${m.summary}`);
    check(m.summary.includes(`${number(j.defaults)} PCs`), `${where}: the summary's defaults are not ${j.defaults}`);
    check(m.boards.length === j.boards.length, `${where}: ${m.boards.length} boards shown of ${j.boards.length}`);
    for (const [i, board] of j.boards.entries()) {
        const shown = m.boards[i];
        if (!shown) break;
        check(shown.board === `${board.vendor.slice(2)}:${board.device.slice(2)}`, `${where}: row ${i} is ${shown.board}`);
        check(shown.pcs === number(board.pcs), `${where}: ${shown.board} shows ${shown.pcs} PCs, not ${board.pcs}`);
        for (const chart of shown.charts) {
            const levels = Object.values(board[chart.tier]);
            const most = Math.max(...levels);
            chart.rects.forEach((r, level) => {
                check(r.pcs === levels[level], `${where}: ${shown.board} ${chart.tier} level ${level} is ${r.pcs}`);
                check(Math.abs(r.height - 30 * levels[level] / (most || 1)) < 0.05, `${where}: ${shown.board} ${chart.tier} bar ${level} is ${r.height} px`);
            });
        }
    }
}

const shots = [];
for (const name of ['compare', 'boards']) {
    const page = await browser.newPage();
    const file = 'file://' + path.resolve(out, `${name}.html`);
    for (const width of [1300, 390]) {
        await page.setViewport({width, height: 900});
        await page.goto(file);
        const shot = path.join(out, `${name}-${width}.png`);
        await page.screenshot({path: shot});
        shots.push(shot);
        // Figures first: that opens the folds, so the layout is measured as a reader who opens them sees it.
        const m = {...await page.evaluate(measureInPage), ...await page.evaluate(layoutInPage)};
        const where = `${name} at ${width} px`;
        check(m.pageWidth <= m.windowWidth, `${where}: the page is ${m.pageWidth} px wide in a window of ${m.windowWidth}`);
        check(m.overlaps.length === 0, `${where}: labels overlap: ${m.overlaps.slice(0, 5).join('; ')}`);
        for (const c of m.contrasts) check(c.ratio >= 4.5, `${where}: "${c.text}" has a contrast of ${c.ratio.toFixed(2)}`);
        check(m.midWord.length === 0, `${where}: words broken mid-way in ${m.midWord.slice(0, 3).join(' / ')}`);
        (name === 'compare' ? checkCompare : checkBoards)(m, width);
    }
    // On paper, as the page opens (its folds closed): headings keep with what follows, rows are
    // whole and table headers repeat.
    await page.goto(file);
    await page.emulateMediaType('print');
    const styles = await page.evaluate(() => ({
        headings: [...document.querySelectorAll('h1, h2')].map(h => getComputedStyle(h).breakAfter),
        rows: [...document.querySelectorAll('tr')].map(r => getComputedStyle(r).breakInside),
        heads: [...document.querySelectorAll('table')].map(t => t.tHead ? getComputedStyle(t.tHead).display : 'none')}));
    check(styles.headings.every(s => s === 'avoid'), `${name} printed: a heading may end a page`);
    check(styles.rows.every(s => s === 'avoid'), `${name} printed: a row may split`);
    check(styles.heads.every(s => s === 'table-header-group'), `${name} printed: a table without a repeating header`);
    const pdf = path.join(out, `${name}.pdf`);
    await page.pdf({path: pdf, format: 'A4', margin: {top: '15mm', bottom: '15mm', left: '12mm', right: '12mm'}});
    // The printed pages' text, a page a form feed: no page ends on a heading, and no line runs
    // past the page's right edge (pdftotext drops what lies outside the page).
    const headings = await page.evaluate(() => [...document.querySelectorAll('h1, h2')].map(h => h.innerText.trim()));
    // A4 less its side margins, in CSS pixels: nothing may reach past it.
    const paper = Math.floor((210 - 24) / 25.4 * 96);
    await page.setViewport({width: paper, height: 1000});
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    check(width <= paper, `${name} printed: the page is ${width} px wide on paper ${paper} px wide`);
    try {
        const text = execFileSync('pdftotext', ['-layout', pdf, '-'], {maxBuffer: 1 << 28}).toString();
        const pages = text.split('\f').filter(p => p.trim());
        pages.forEach((p, i) => {
            const last = p.trim().split('\n').pop().trim();
            check(!headings.includes(last), `${name} printed: page ${i + 1} ends on the heading "${last}"`);
        });
        console.log(`${name}: ${pages.length} printed pages`);
        // pdftoppm numbers its pictures with as many digits as the PDF has pages: a longer run's stay.
        for (const old of fs.readdirSync(out).filter(f => f.startsWith(`${name}-printed-`))) fs.rmSync(path.join(out, old));
        execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '2', pdf, path.join(out, `${name}-printed`)]);
    } catch (e) {
        if (e.code !== 'ENOENT') throw e;
        console.log('pdftotext is not installed: the printed pages are not read (scripts/install-deps installs poppler-utils)');
    }
    await page.close();
}
await stop();
// Three figures of each page, each checked above against the JSON.
const top = compareJson.movedBoards[0];
console.log(`compare: ${number(compareJson.pcs)} PCs graded, ${number(compareJson.moved)} moved, DX11 ${number(compareJson.down.dx11)} down, ` +
            `${number(compareJson.movedBoards.length)} moved boards of ${number(compareJson.gradedBoards.length)} graded, the first ` +
            `${top.vendor.slice(2)}:${top.device.slice(2)} with ${number(top.pcs)} moved; ` +
            `boards: ${number(boardsJson.pcs)} PCs on ${number(boardsJson.boardCount)} boards, ${number(boardsJson.defaults)} by a default`);
console.log(`done in ${seconds()} s`);
console.log('screenshots:', shots.join(' '));
for (const f of failures) console.error('FAILED:', f);
process.exit(failures.length ? 1 : 0);
