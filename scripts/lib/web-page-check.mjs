// The web build's page in headless Chromium, in English and Korean: the loading bar, the messages where a download
// fails or WebGL 2 or WebAssembly's exceptions are missing, and the game itself, whose canvas must follow the window
// and the device pixel ratio and whose title shows the page's full-screen button, labelled in the game's language as
// it changes. Screenshots and the page's console in OUTPUT; fails when one of the checks does.
//   node web-page-check.mjs URL OUTPUT
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { openBrowser } from "./web-browser.mjs";

const [url, output] = process.argv.slice(2);
rmSync(output, { recursive: true, force: true });
mkdirSync(output, { recursive: true });
const failures = [];
const passed = [];
const check = (ok, what) => (ok ? passed : failures).push(what);
// The page button's label in each language, as the page has it.
const fullScreen = { en: "Full screen", ko: "전체 화면" };
// How the build throws, as it tells the page.
const throwsWith = await fetch(new URL("tarvik-files.json", url))
    .then((response) => response.json())
    .then((files) => files.exceptions, () => "");
const pageState = (page) => page.evaluate(() => window.tarvikPage && window.tarvikPage.state);

// Runs one look at the page in a browser of its own; its console goes to NAME.log.
async function look(name, options, body) {
    const browser = await openBrowser(options);
    try {
        await body(browser.page);
    } catch (error) {
        failures.push(`${name}: ${String(error).split("\n")[0]}`);
        await browser.page.screenshot({ path: path.join(output, `${name}-failure.png`) }).catch(() => {});
    }
    writeFileSync(path.join(output, `${name}.log`), browser.log.join("\n") + "\n");
    await browser.close();
}

for (const language of ["en", "ko"]) {
    const address = `${url}?arg=-tarvik-lang&arg=${language}`;

    // A slow connection: the bar and its figures show while the bytes come.
    await look(`${language}-loading`, {}, async (page) => {
        const cdp = await page.context().newCDPSession(page);
        await cdp.send("Network.enable");
        await cdp.send("Network.emulateNetworkConditions",
                       { offline: false, latency: 20, downloadThroughput: 2 * 1048576, uploadThroughput: 1048576 });
        await page.goto(address);
        await page.waitForFunction(() => parseFloat(document.getElementById("fill").style.width) >= 20, null,
                                   { timeout: 60000 });
        const what = await page.textContent("#what");
        check(/\d+\.\d \/ \d+\.\d/.test(what), `${language}: the loading bar counts the bytes (${what})`);
        await page.screenshot({ path: path.join(output, `${language}-loading.png`) });
    });

    // The data cannot be downloaded: the page says so and offers to try again.
    await look(`${language}-download-failed`, {}, async (page) => {
        await page.route("**/tarvik.data", (route) => route.fulfill({ status: 503, body: "" }));
        await page.goto(address);
        await page.waitForFunction(() => window.tarvikPage && window.tarvikPage.state === "failed", null,
                                   { timeout: 60000 });
        check(await page.isVisible("#error") && await page.isVisible("#retry"),
              `${language}: a failed download is told, with a button to try again`);
        await page.screenshot({ path: path.join(output, `${language}-download-failed.png`) });
    });

    // A browser without WebGL 2.
    await look(`${language}-no-webgl`, {}, async (page) => {
        await page.addInitScript(() => {
            const original = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                return kind === "webgl2" ? null : original.call(this, kind, ...rest);
            };
        });
        await page.goto(address);
        check((await pageState(page)) === "failed" && await page.isVisible("#error"),
              `${language}: a browser without WebGL 2 is told so`);
        await page.screenshot({ path: path.join(output, `${language}-no-webgl.png`) });
    });

    // A browser without WebAssembly's exceptions: told so before the download when the build throws with them,
    // and let through when it throws with emscripten's own.
    await look(`${language}-old-browser`, {}, async (page) => {
        await page.addInitScript(() => { WebAssembly.validate = () => false; });
        const asked = [];
        page.on("request", (request) => asked.push(path.basename(new URL(request.url()).pathname)));
        await page.goto(address);
        if (throwsWith === "wasm") {
            await page.waitForFunction(() => window.tarvikPage && window.tarvikPage.state === "failed", null,
                                       { timeout: 60000 });
            const text = await page.textContent("#error-text");
            check(await page.isVisible("#error") && /95/.test(text) && !asked.includes("tarvik.wasm") &&
                      !asked.includes("tarvik.data"),
                  `${language}: a browser without WebAssembly exceptions is told so, before the download`);
        } else {
            await page.waitForFunction(() => window.tarvikPage && window.tarvikPage.state === "running", null,
                                       { timeout: 180000 });
            check(asked.includes("tarvik.wasm"),
                  `${language}: a build without WebAssembly exceptions runs where the browser lacks them`);
        }
        await page.screenshot({ path: path.join(output, `${language}-old-browser.png`) });
    });

    // The game: the title with the page button, a canvas at the window's size in device pixels, resized with it.
    const scale = language === "ko" ? 2 : 1;
    await look(`${language}-game`, { width: 1280, height: 720, scale }, async (page) => {
        await page.goto(address);
        await page.waitForFunction(() => window.tarvikPage && window.tarvikPage.state === "running", null,
                                   { timeout: 180000 });
        const button = await page.waitForSelector("#page-button", { state: "visible", timeout: 30000 })
            .then(() => true, () => false);
        check(button, `${language}: the title shows the page's button`);
        await page.waitForTimeout(3000);
        await page.screenshot({ path: path.join(output, `${language}-title.png`) });
        // The button speaks the game's language and follows a change made in the game: once the title's intro is
        // over, L opens its language picker on the current language, the other one is a row away.
        const label = () => page.textContent("#page-button-text");
        const other = language === "ko" ? "en" : "ko";
        const before = await label();
        check(before === fullScreen[language], `${language}: the page button reads "${before}"`);
        await page.waitForTimeout(3000);
        await page.keyboard.press("l");
        await page.waitForTimeout(1000);
        await page.keyboard.press(language === "ko" ? "ArrowDown" : "ArrowUp");
        await page.waitForTimeout(300);
        await page.keyboard.press("Enter");
        await page.waitForFunction((text) => document.getElementById("page-button-text").textContent === text,
                                   fullScreen[other], { timeout: 10000 }).catch(() => {});
        const after = await label();
        const lang = await page.evaluate(() => document.documentElement.lang);
        check(after === fullScreen[other] && lang === other,
              `${language}: switched to ${other} in the game, the page button reads "${after}" (page language ${lang})`);
        await page.waitForTimeout(1500);
        await page.screenshot({ path: path.join(output, `${language}-title-switched-${other}.png`) });
        const size = () => page.evaluate(() => [document.getElementById("canvas").width,
                                                document.getElementById("canvas").height]);
        let [w, h] = await size();
        check(w === 1280 * scale && h === 720 * scale,
              `${language}: the canvas has the window's size at pixel ratio ${scale} (${w} x ${h})`);
        await page.setViewportSize({ width: 1024, height: 640 });
        await page.waitForFunction((s) => document.getElementById("canvas").width === 1024 * s, scale,
                                   { timeout: 10000 }).catch(() => {});
        [w, h] = await size();
        check(w === 1024 * scale && h === 640 * scale, `${language}: the canvas follows the window (${w} x ${h})`);
        await page.waitForTimeout(2000);
        await page.screenshot({ path: path.join(output, `${language}-resized.png`) });
        // A click is the gesture that lets sound start.
        await page.mouse.click(20, 600);
        await page.waitForTimeout(500);
        const audio = await page.evaluate(() => {
            const context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
            return context ? context.state : "no audio context";
        });
        passed.push(`${language}: the game's audio after a click: ${audio}`);
        await page.setViewportSize({ width: 1280, height: 720 });
        if (!button) {
            return;
        }
        await page.click("#page-button");
        await page.waitForTimeout(1000);
        const full = await page.evaluate(() => !!document.fullscreenElement);
        passed.push(`${language}: the page button asks for full screen: ${full ? "granted" : "refused by this browser"}`);
    });
}
for (const line of passed) {
    console.log(`web page: ${line}`);
}
for (const line of failures) {
    console.error(`web page: FAILED ${line}`);
}
console.log(`web page: ${failures.length === 0 ? "passed" : "failed"} (screenshots in ${output})`);
process.exit(failures.length === 0 ? 0 : 1);
