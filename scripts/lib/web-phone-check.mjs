// The web build's page in a phone's browser, in English and Korean. Held sideways (844 x 390 at a pixel ratio of 2, a
// touch screen and no mouse), the title keeps its corner for the page's full-screen button: the button covers
// nothing of the game's language button beside it, a tap at that button's end opens the game's language picker, and
// while the picker shows the page's button does not; full screen holds the screen in landscape where the browser
// lets it, and a refusal changes nothing. Turned, the page follows: upright it asks to turn in the language the player
// picked in the game, and at another size the button keeps to the title's corner. Held upright (600 x 900) from the
// start, the page asks the player, in the game's language, to turn the device, and shows the game again once the
// window is wider than tall. Screenshots and the page's console in OUTPUT; fails when one of the checks does.
//   node web-phone-check.mjs URL OUTPUT
import { mkdirSync, rmSync } from "node:fs";
import path from "node:path";
import { looker, openBrowser } from "./web-browser.mjs";

const [url, output] = process.argv.slice(2);
rmSync(output, { recursive: true, force: true });
mkdirSync(output, { recursive: true });
const failures = [];
const passed = [];
const check = (ok, what) => (ok ? passed : failures).push(what);
const phone = { width: 844, height: 390, scale: 2, touch: true };
// What the page says while the window is upright, as it has it.
const turnTitle = { en: "Turn your device sideways", ko: "기기를 가로로 돌려 주세요" };
const running = (page) => page.waitForFunction(() => window.tarvikPage && window.tarvikPage.state === "running", null,
                                               { timeout: 180000 });
const box = (page, selector) => page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
}, selector);
const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
const shown = (page, selector) => page.isVisible(selector);

// The game's language button on its title, in the page's pixels. A short screen puts it at the top right, at
// (w - L - 56, 7, L, 42) in the interface's units with L = clamp(w - 184, 64, 270), w the width in those units; at a
// pixel ratio of 2 the interface counts 12/7 of the canvas's pixels to the unit.
function languageButton({ width, scale }) {
    const unit = (scale * 6) / 7;
    const w = (width * scale) / unit;
    const l = Math.min(270, Math.max(64, w - 184));
    const css = unit / scale;
    return { x: (w - l - 56) * css, y: 7 * css, width: l * css, height: 42 * css };
}
// The corner the title keeps for the page's button: a square of 42 units, 7 from the top and the right edge.
function pageCorner({ width }) {
    const css = 6 / 7;
    return { x: width - 49 * css, y: 7 * css, width: 42 * css, height: 42 * css };
}
// The page's button once the game has laid the title out for the window's new size (it redraws at a few frames a
// second on a software renderer): where it then is, and whether that is the corner.
async function settledButton(page, size) {
    const want = pageCorner(size);
    const near = (a, b) => Math.abs(a - b) <= 1.5;
    let at = null;
    for (let tries = 0; tries < 40; ++tries) {
        at = (await shown(page, "#page-button")) ? await box(page, "#page-button") : null;
        if (at && near(at.x, want.x) && near(at.y, want.y) && near(at.width, want.width) &&
            near(at.height, want.height)) {
            return { at, inCorner: true };
        }
        await page.waitForTimeout(250);
    }
    return { at, inCorner: false };
}

// Runs one look at the page in a browser of its own; its console goes to NAME.log, a failure to the list.
const look = looker(output, failures);

for (const language of ["en", "ko"]) {
    const address = `${url}?arg=-tarvik-lang&arg=${language}`;

    await look(`${language}-sideways`, phone, async (page) => {
        // Full screen's orientation lock, recorded and refused as most browsers off a phone refuse it.
        await page.addInitScript(() => {
            window.orientationLocks = [];
            if (screen.orientation) {
                screen.orientation.lock = (orientation) => {
                    window.orientationLocks.push(orientation);
                    return Promise.reject(new DOMException("refused by the check", "NotSupportedError"));
                };
            }
        });
        await page.goto(address);
        await running(page);
        await page.waitForSelector("#page-button", { state: "visible", timeout: 30000 });
        // The title's intro is over.
        await page.waitForTimeout(6000);
        await page.screenshot({ path: path.join(output, `${language}-sideways-title.png`) });
        const game = languageButton(phone);
        const button = await box(page, "#page-button");
        check(!overlaps(button, game),
              `${language}: the page button ${JSON.stringify(button)} is clear of the language button ` +
                  JSON.stringify(game));
        check(button.x + button.width <= phone.width && button.y >= 0 && button.height >= 30,
              `${language}: the page button is inside the window and big enough to tap (${button.height} px)`);

        // A tap at the language button's right end is the game's: its language picker opens, with the page's
        // button gone until it closes.
        await page.touchscreen.tap(game.x + game.width - 12, game.y + game.height / 2);
        await page.waitForTimeout(1000);
        const full = await page.evaluate(() => !!document.fullscreenElement);
        const over = await shown(page, "#page-button");
        check(!full && !over, `${language}: a tap on the language button opens the game's picker (full screen ` +
                                  `${full}, the page button over the picker ${over})`);
        await page.screenshot({ path: path.join(output, `${language}-sideways-language.png`) });
        const other = language === "ko" ? "en" : "ko";
        await page.keyboard.press(language === "ko" ? "ArrowDown" : "ArrowUp");
        await page.waitForTimeout(300);
        await page.keyboard.press("Enter");
        const switched = await page.waitForFunction((code) => document.documentElement.lang === code, other,
                                                    { timeout: 10000 }).then(() => true, () => false);
        const back = await page.waitForSelector("#page-button", { state: "visible", timeout: 5000 })
            .then(() => true, () => false);
        check(switched && back, `${language}: the picker switched the game to ${other} (${switched}) and the page ` +
                                    `button came back (${back})`);

        // Turned upright, the page asks to turn in the language now chosen in the game. Turned back, and at a
        // smaller phone's size, the button follows the title's corner, clear of the language button.
        await page.setViewportSize({ width: phone.height, height: phone.width });
        const upright = await page.waitForSelector("#turn", { state: "visible", timeout: 5000 })
            .then(() => true, () => false);
        const asked = await page.evaluate(() => document.getElementById("turn-title").textContent);
        check(upright && asked === turnTitle[other],
              `${language}: upright after the switch, the page asks to turn in ${other} ("${asked}")`);
        await page.screenshot({ path: path.join(output, `${language}-sideways-then-upright.png`) });
        for (const size of [{ width: 740, height: 360 }, { width: phone.width, height: phone.height }]) {
            await page.setViewportSize(size);
            const { at, inCorner } = await settledButton(page, size);
            const clear = at !== null && !overlaps(at, languageButton({ ...phone, ...size }));
            check(inCorner && clear, `${language}: at ${size.width} x ${size.height} the page button is in the ` +
                                         `title's corner, clear of the language button (${JSON.stringify(at)})`);
        }
        await page.screenshot({ path: path.join(output, `${language}-sideways-resized.png`) });

        // Full screen, and the screen held in landscape where the browser lets it.
        await page.tap("#page-button", { timeout: 5000 });
        await page.waitForTimeout(1000);
        const state = await page.evaluate(() => ({ full: !!document.fullscreenElement, locks: window.orientationLocks,
                                                   page: window.tarvikPage.state }));
        check(state.full && JSON.stringify(state.locks) === '["landscape"]' && state.page === "running",
              `${language}: full screen asks for landscape and goes on when refused (${JSON.stringify(state)})`);
    });

    await look(`${language}-upright`, { width: 600, height: 900 }, async (page) => {
        await page.goto(address);
        await running(page);
        const told = await page.waitForSelector("#turn", { state: "visible", timeout: 10000 })
            .then(() => true, () => false);
        const title = await page.evaluate(() => (document.getElementById("turn-title") || {}).textContent);
        check(told && title === turnTitle[language], `${language}: upright, the page asks to turn ("${title}")`);
        await page.waitForTimeout(3000);
        await page.screenshot({ path: path.join(output, `${language}-upright.png`) });
        await page.setViewportSize({ width: 900, height: 600 });
        const gone = await page.waitForSelector("#turn", { state: "hidden", timeout: 5000 })
            .then(() => true, () => false);
        check(gone, `${language}: turned sideways, the game shows again`);
        await page.waitForTimeout(2000);
        await page.screenshot({ path: path.join(output, `${language}-upright-turned.png`) });
    });
}

for (const line of passed) {
    console.log(`web phone: ${line}`);
}
for (const line of failures) {
    console.error(`web phone: FAILED ${line}`);
}
console.log(`web phone: ${failures.length === 0 ? "passed" : "failed"} (screenshots in ${output})`);
process.exit(failures.length === 0 ? 0 : 1);
