// What the browser tests share: Debian's Chromium started headless with a profile of its own,
// and what a person would see wrong on a page.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// Chromium, and `stop`, which closes it and removes its profile.
export async function startChromium() {
    const chromium = process.env.VORN_CHROMIUM || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(p => fs.existsSync(p)) || 'chromium';
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync'];
    // Chromium's own sandbox does not start for root; the project's users are not root.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-chromium-'));
    const browser = await puppeteer.launch({executablePath: chromium, args, userDataDir: profile, headless: true});
    const stop = async () => {
        await browser.close();
        fs.rmSync(profile, {recursive: true, force: true});
    };
    return {browser, stop};
}

// Measured in the page itself (page.evaluate): how wide the page is against its window, texts
// on a coloured ground below WCAG's 4.5:1, and labels drawn over each other.
export function layoutInPage() {
    const channel = c => { c /= 255; return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
    const rgba = text => { const v = text.match(/[\d.]+/g).map(Number); return {r: v[0], g: v[1], b: v[2], a: v.length > 3 ? v[3] : 1}; };
    const luminance = c => 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    const over = (top, below) => ({r: top.r * top.a + below.r * (1 - top.a), g: top.g * top.a + below.g * (1 - top.a),
                                   b: top.b * top.a + below.b * (1 - top.a), a: 1});
    const ratio = (x, y) => { const [a, b] = [luminance(x), luminance(y)].sort((p, q) => q - p); return (a + 0.05) / (b + 0.05); };
    // What a reader sees: a closed fold keeps a layout box for what it hides, but draws none of it.
    const visible = e => {
        const b = e.getBoundingClientRect();
        return b.width > 0 && b.height > 0 && (!e.checkVisibility || e.checkVisibility());
    };
    // The colour under an element: the nearest ground that is not transparent, over white.
    const ground = e => {
        const layers = [];
        for (let at = e; at && at.nodeType === 1; at = at.parentElement) {
            const c = rgba(getComputedStyle(at).backgroundColor);
            if (c.a > 0) layers.push(c);
            if (c.a === 1) break;
        }
        return layers.reduceRight((below, top) => over(top, below), {r: 255, g: 255, b: 255, a: 1});
    };
    const contrasts = [];
    for (const e of document.querySelectorAll('td, th, button, a, span.figure, #message, label')) {
        if (!visible(e) || !e.innerText.trim()) continue;
        const under = ground(e);
        contrasts.push({text: e.innerText.trim().slice(0, 40), ratio: ratio(over(rgba(getComputedStyle(e).color), under), under)});
    }
    for (const text of document.querySelectorAll('svg text'))
        if (visible(text)) contrasts.push({text: text.textContent, ratio: ratio(rgba(getComputedStyle(text).fill), ground(text))});
    const labels = [...document.querySelectorAll('svg text, figcaption, h1, h2, h3, label, button, th, nav a')]
        .filter(visible).map(e => {
            const b = e.getBoundingClientRect();
            return {element: e, text: e.textContent.trim().slice(0, 40), left: b.left, right: b.right, top: b.top, bottom: b.bottom};
        });
    const overlaps = [];
    for (let i = 0; i < labels.length; ++i)
        for (let j = i + 1; j < labels.length; ++j) {
            const [a, b] = [labels[i], labels[j]];
            // A label inside another (a button in a heading cell) is not drawn over it.
            if (a.element.contains(b.element) || b.element.contains(a.element)) continue;
            if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5)
                overlaps.push(`"${a.text}" and "${b.text}"`);
        }
    return {contrasts, overlaps, pageWidth: document.documentElement.scrollWidth, windowWidth: window.innerWidth};
}
