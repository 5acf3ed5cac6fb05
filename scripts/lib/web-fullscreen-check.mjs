// The Display panel's "Enter full screen" in a phone's browser held sideways (740 x 360 at a pixel ratio of 2, a touch
// screen and no mouse), in English and Korean: the first tap on it enters full screen, a while after the panel opened.
// The finger rests on the button for several of the game's frames, as a player's does, so that the game sees the
// press in one frame and the release in a later one: a browser counts no gesture at a touch's press, only at its
// release. Played at full speed and with the page's processor slowed sixfold (a few frames a second); a mouse's
// click on the same screen; and a browser that never answers the first request. Screenshots and the page's console
// in OUTPUT; fails when one of the checks does.
//   node web-fullscreen-check.mjs URL OUTPUT
import { mkdirSync, rmSync } from "node:fs";
import path from "node:path";
import { looker } from "./web-browser.mjs";

const [url, output] = process.argv.slice(2);
rmSync(output, { recursive: true, force: true });
mkdirSync(output, { recursive: true });
const failures = [];
const passed = [];
const check = (ok, what) => (ok ? passed : failures).push(what);
const phone = { width: 740, height: 360, scale: 2, touch: true };
const running = (page) => page.waitForFunction(() => window.tarvikPage && window.tarvikPage.state === "running", null,
                                               { timeout: 180000 });
const isFull = (page) => page.evaluate(() => !!document.fullscreenElement);
const waitFull = (page, ms) => page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: ms })
    .then(() => true, () => false);

// At a pixel ratio of 2 the interface counts 12/7 of the canvas's pixels to the unit: 6/7 of the page's pixels.
const css = 6 / 7;
const units = ({ width, height }) => ({ w: width / css, h: height / css });
const centre = (r) => ({ x: (r.x + r.width / 2) * css, y: (r.y + r.height / 2) * css });

// The title's utility buttons (the controls guide, then the display options; a page offers no quit) as the title
// lays them out for a screen w by h units.
function displayButton({ w, h }) {
    const wide = w >= 640 && w > h;
    const b = wide ? Math.min(408, Math.max(328, 0.34 * w)) : Math.min(w - 28, 406);
    const c = wide ? Math.round(0.053 * w) : (w - b) / 2;
    const isShort = h < (w < 700 ? 510 : 475);
    const compact = h < 605;
    const g = compact ? 7 : 9;
    const f = compact ? 3 : 4;
    const gap = isShort ? 5 : g;
    let t, l, r, o, e, m, a;
    if (isShort) {
        t = Math.min(44, Math.max(26, (h - 214) / 4));
        l = t + 5;
        r = 42;
        o = 0;
        e = h - 34;
        m = l + (t + 5) * f + 5 + 42;
        a = 0;
    } else {
        t = compact ? 46 : Math.min(62, Math.max(48, 0.077 * h));
        l = t + 10;
        r = 46;
        o = 7;
        e = w < 700 ? h - 64 : h - 34;
        m = g + l + (g + t) * f + 7 + 46;
        a = g + 42;
    }
    const logoFull = (42 * b) / 208;
    const u = e - (m + a);
    const logoRoom = Math.min(logoFull + 43, u - 70);
    const v = Math.min(u - 4, Math.max(logoRoom + 70, (h - (m + a) + logoRoom) / 2));
    const p = t + o;
    const rows = compact ? [p, t, t] : [p, t, t, t];
    const daily = v + rows.reduce((sum, height) => sum + height + gap, 0);
    const utilities = { x: c, y: daily + l + gap, width: b, height: r };
    const s = (utilities.width - 7) / 2;
    return { x: utilities.x + s + 7, y: utilities.y, width: s, height: utilities.height };
}

// The display panel's first row, the browser's full-screen button: five rows on a page.
function fullScreenButton({ w, h }) {
    const pw = Math.min(w - 16, 600);
    const ph = Math.min(5 * 60 + 56 + 120, h - 12);
    const x = (w - pw) / 2;
    const y = (h - ph) / 2;
    const pitch = Math.min(60, Math.max(30, (ph - 150) / 5));
    return { x: x + 20, y: y + 56, width: pw - 40, height: pitch - 8 };
}

// A finger on the page at (x, y) for `ms`, as the browser's own touch screen gives it (a gesture the page trusts).
async function hold(page, at, ms) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
    await page.waitForTimeout(ms);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await cdp.detach();
}

async function throttle(page, rate) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate });
    await cdp.detach();
}

const look = looker(output, failures);
const screen = units(phone);
const speeds = [{ name: "fast", rate: 1, holdMs: 400, waitMs: 3000 }, { name: "slow", rate: 6, holdMs: 1500,
                                                                        waitMs: 8000 }];

for (const language of ["en", "ko"]) {
    for (const speed of speeds) {
        const name = `${language}-${speed.name}`;
        await look(name, phone, async (page) => {
            await page.goto(`${url}?arg=-tarvik-lang&arg=${language}`);
            await running(page);
            // The title's intro is over.
            await page.waitForTimeout(6000);
            await page.touchscreen.tap(centre(displayButton(screen)).x, centre(displayButton(screen)).y);
            await page.waitForTimeout(1500);
            await page.screenshot({ path: path.join(output, `${name}-display.png`) });
            check(!(await isFull(page)), `${name}: the display panel opens out of full screen`);
            // The player reads the panel first: the gestures of the tap that opened it and of the check's own calls
            // into the page are over for the browser (it counts one for five seconds).
            await page.waitForTimeout(6500);

            await throttle(page, speed.rate);
            const button = centre(fullScreenButton(screen));
            await hold(page, button, speed.holdMs);
            const first = await waitFull(page, speed.waitMs);
            await throttle(page, 1);
            await page.screenshot({ path: path.join(output, `${name}-first-tap.png`) });
            let second = false;
            if (!first) {
                // Where the button is to be found at all: a second tap, which the browser already counts.
                await hold(page, button, speed.holdMs);
                second = await waitFull(page, speed.waitMs);
            }
            check(first, `${name}: the first tap on "Enter full screen" enters full screen` +
                             (first ? "" : ` (a second tap ${second ? "does" : "does not either"})`));
        });
    }
}

// With a mouse the press is a gesture already: a click enters full screen at its press, and the release, even in the
// same frame, asks for nothing more while that request is under way.
for (const language of ["en", "ko"]) {
    // The phone's screen, with a mouse in place of the touch screen.
    const desk = { width: phone.width, height: phone.height, scale: phone.scale };
    const name = `${language}-mouse`;
    await look(name, desk, async (page) => {
        const refusals = [];
        page.on("console", (message) => message.text().includes("requestFullscreen") && refusals.push(message.text()));
        await page.goto(`${url}?arg=-tarvik-lang&arg=${language}`);
        await running(page);
        await page.waitForTimeout(6000);
        const open = centre(displayButton(screen));
        await page.mouse.click(open.x, open.y);
        await page.waitForTimeout(6500);
        // A quick click on a slowed page: the press and the release come in one of the game's frames, before the
        // press's request has been granted.
        const button = centre(fullScreenButton(screen));
        await page.mouse.move(button.x, button.y);
        await throttle(page, 6);
        await page.mouse.down();
        await page.mouse.up();
        const full = await waitFull(page, 8000);
        await throttle(page, 1);
        await page.screenshot({ path: path.join(output, `${name}-click.png`) });
        check(full && refusals.length === 0,
              `${name}: a click enters full screen with no request refused (${JSON.stringify(refusals)})`);
    });
}

// A browser that never answers the first request: a later tap is not held back by it for good.
for (const language of ["en", "ko"]) {
    const name = `${language}-unanswered`;
    await look(name, phone, async (page) => {
        await page.goto(`${url}?arg=-tarvik-lang&arg=${language}`);
        await running(page);
        await page.waitForTimeout(6000);
        await page.touchscreen.tap(centre(displayButton(screen)).x, centre(displayButton(screen)).y);
        await page.evaluate(() => {
            const own = document.documentElement.requestFullscreen;
            let first = true;
            document.documentElement.requestFullscreen = function (...args) {
                if (first) {
                    first = false;
                    return new Promise(() => {});
                }
                return own.apply(this, args);
            };
        });
        await page.waitForTimeout(6500);
        const button = centre(fullScreenButton(screen));
        await hold(page, button, 400);
        await page.waitForTimeout(4000);
        await hold(page, button, 400);
        const full = await waitFull(page, 3000);
        await page.screenshot({ path: path.join(output, `${name}-second-tap.png`) });
        check(full, `${name}: a tap after a request that was never answered enters full screen`);
    });
}

for (const line of passed) {
    console.log(`web full screen: ${line}`);
}
for (const line of failures) {
    console.error(`web full screen: FAILED ${line}`);
}
console.log(`web full screen: ${failures.length === 0 ? "passed" : "failed"} (screenshots in ${output})`);
process.exit(failures.length === 0 ? 0 : 1);
