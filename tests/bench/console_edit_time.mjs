// The time a board's edit takes in the browser: from the click on Set until the moved
// figures the edit's answer carries are drawn, and until the page has read the whole state
// again (boards, compare, its view, the pending edits). Not a test.
//   node console_edit_time.mjs URL VVVV:DDDD ROUNDS
import {startChromium} from '../browser/browser_support.mjs';

const [url, board, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 5);
if (!url || !/^[0-9a-f]{4}:[0-9a-f]{4}$/.test(board || '') || !(rounds > 0)) {
    console.error('usage: node console_edit_time.mjs URL VVVV:DDDD ROUNDS');
    process.exit(2);
}
const {browser, stop} = await startChromium();
let status = 0;
try {
    const page = await browser.newPage();
    await page.setViewport({width: 1300, height: 900});
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.refreshes);
    const [vendor, device] = board.split(':');
    await page.evaluate(hash => { location.hash = hash; }, `board/${board}`);
    const row = `tr.entry[data-entry="evalPerformance.ini/${vendor}/${device}"]`;
    await page.waitForSelector(row, {timeout: 60000});
    const shown = [], refreshed = [];
    for (let round = 0; round < rounds; ++round) {
        const times = await page.evaluate((selector, value) => new Promise(resolve => {
            const entry = document.querySelector(selector);
            const figures = document.getElementById('figures');
            const before = Number(document.body.dataset.refreshes);
            let drawn = null;
            const start = performance.now();
            // The figures are replaced when the edit's answer comes; the frame after is when they show.
            new MutationObserver((changes, watcher) => {
                watcher.disconnect();
                requestAnimationFrame(() => { drawn = performance.now() - start; });
            }).observe(figures, {childList: true});
            const settled = () => {
                if (drawn !== null && Number(document.body.dataset.refreshes) > before)
                    resolve({drawn, refreshed: performance.now() - start});
                else setTimeout(settled, 1);
            };
            entry.querySelector('input.value').value = value;
            entry.querySelector('button.set').click();
            settled();
        }), row, String(1 + round % 9));
        shown.push(times.drawn);
        refreshed.push(times.refreshed);
        await page.waitForSelector(row, {timeout: 60000});
    }
    const median = list => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
    const fastest = list => Math.min(...list);
    console.log(`browser: board ${board} entry set, ${rounds} rounds: figures drawn ${median(shown).toFixed(1)} ms ` +
                `(median; fastest ${fastest(shown).toFixed(1)}), the whole page read again ${median(refreshed).toFixed(1)} ms ` +
                `(median; fastest ${fastest(refreshed).toFixed(1)})`);
} catch (e) {
    console.error(`console_edit_time: ${e.message}`);
    status = 1;
} finally {
    await stop();
}
process.exit(status);
