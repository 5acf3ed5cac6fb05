// The web build's page in headless Chromium, in English and Korean: the loading bar, the messages where a download
// fails or WebGL 2 or WebAssembly's exceptions are missing, and the game itself, whose canvas must follow the window
// and the device pixel ratio, whose sound starts on a click and whose title shows the page's full-screen button,
// labelled in the game's language as it changes; the page's text prompt, opened with the game's texts and answered
// to a callback of the check's own, keeping every key from the game; and the language chosen in the game, kept in
// the browser's storage across a reload. Screenshots and the page's console in OUTPUT; fails when one of the checks
// does.
//   node web-page-check.mjs URL OUTPUT
import { mkdirSync, readFileSync, rmSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { looker, openBrowser } from "./web-browser.mjs";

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
// The game's own texts of a language.
const localisation = path.join(path.dirname(fileURLToPath(import.meta.url)), "../../resources/Localization");
const gameTexts = (language) => JSON.parse(readFileSync(path.join(localisation, `${language}.json`), "utf8"));
const pageState = (page) => page.evaluate(() => window.tarvikPage && window.tarvikPage.state);
const running = (page) => page.waitForFunction(() => window.tarvikPage && window.tarvikPage.state === "running", null,
                                               { timeout: 180000 });
const buttonLabel = (page) => page.textContent("#page-button-text");

// Switches the game's language on its title, from `from` to the other one, as a player does: once the title's intro
// is over, L opens its language picker on the current language, the other one is a row away. Resolves to whether
// the page button then reads the other language's label.
async function switchLanguage(page, from) {
    const other = from === "ko" ? "en" : "ko";
    await page.waitForTimeout(3000);
    await page.keyboard.press("l");
    await page.waitForTimeout(1000);
    await page.keyboard.press(from === "ko" ? "ArrowDown" : "ArrowUp");
    await page.waitForTimeout(300);
    await page.keyboard.press("Enter");
    return page.waitForFunction((text) => document.getElementById("page-button-text").textContent === text,
                                fullScreen[other], { timeout: 10000 }).then(() => true, () => false);
}

// The parts of the prompt's dialog that show what lies behind them: each part is pictured over the game and then
// over a bold pattern laid just under the dialog, and a part whose picture changed is named.
async function seeThrough(page) {
    const parts = await page.evaluate(() => {
        const inner = (element, inset) => {
            const r = element.getBoundingClientRect();
            return { x: r.x + inset, y: r.y + inset, width: r.width - 2 * inset, height: r.height - 2 * inset };
        };
        return { input: inner(document.getElementById("prompt-input"), 2),
                 dialog: inner(document.getElementById("prompt-form"), 10) };
    });
    const pictures = async () => {
        const taken = {};
        for (const [name, clip] of Object.entries(parts)) {
            taken[name] = await page.screenshot({ clip });
        }
        return taken;
    };
    const before = await pictures();
    await page.evaluate(() => {
        const pattern = document.createElement("div");
        pattern.id = "check-pattern";
        pattern.style.cssText = "position: fixed; inset: 0; z-index: 1; pointer-events: none; " +
            "background: repeating-linear-gradient(45deg, #fff 0 6px, #f0f 6px 12px)";
        document.body.appendChild(pattern);
    });
    const after = await pictures();
    await page.evaluate(() => document.getElementById("check-pattern").remove());
    return Object.keys(parts).filter((name) => !before[name].equals(after[name]));
}

// The page's text prompt over the title, opened as the game opens it, with the game's texts: a password, replaced
// by an invite code before it is answered, then one more cancelled. Every prompt is answered once (the replaced and
// the cancelled one with null, the last one after a held Enter's repeats) and the input has the limit and the value
// it was given. No key pressed meanwhile reaches the game's listeners on the window, not Enter nor Escape, nor a key
// pressed after a click beside the dialog or after Tab has gone round it, nor the repeats of an Escape still held after
// it closed the dialog.
async function promptChecks(page, language) {
    const texts = gameTexts(language);
    await page.evaluate(() => {
        window.keysToGame = [];
        for (const kind of ["keydown", "keypress"]) {
            window.addEventListener(kind, (event) => window.keysToGame.push(`${kind} ${event.key}`));
        }
    });
    const open = (request) => page.evaluate((asked) => {
        window.promptAnswers = window.promptAnswers || [];
        Module.tarvikPageText(asked, (text) => window.promptAnswers.push(text));
    }, { ok: texts["online.input_ok"], cancel: texts["hud.cancel"], ...request });
    const input = () => page.evaluate(() => {
        const field = document.getElementById("prompt-input");
        return { type: field.type, maxLength: field.maxLength, value: field.value,
                 selected: field.selectionEnd - field.selectionStart, focused: document.activeElement === field,
                 title: document.getElementById("prompt-title").textContent };
    });
    await open({ title: texts["online.input_create_password"], value: "", limit: 32, secure: true });
    await page.keyboard.type("door-key");
    const password = await input();
    check(password.type === "password" && password.maxLength === 32 && password.value === "door-key" &&
              password.focused && password.title === texts["online.input_create_password"],
          `${language}: the prompt asks for a password (${JSON.stringify(password)})`);
    await page.screenshot({ path: path.join(output, `${language}-prompt-password.png`) });
    await open({ title: texts["online.input_invite"], value: "AB12", limit: 12, secure: false });
    const code = await input();
    check(code.type === "text" && code.maxLength === 12 && code.value === "AB12" && code.selected === 4 && code.focused,
          `${language}: a second prompt replaces the first, its value selected (${JSON.stringify(code)})`);
    await page.keyboard.type("cd34-ef56-gh78");
    await page.screenshot({ path: path.join(output, `${language}-prompt-code.png`) });
    const through = await seeThrough(page);
    check(through.length === 0, `${language}: nothing behind the prompt shows through its dialog` +
                                    (through.length ? ` (${through.join(", ")})` : ""));
    // Enter held: its press confirms, and the next prompt, opened while it is down, takes none of its repeats.
    await page.keyboard.down("Enter");
    await open({ title: texts["online.input_join_password"], value: "", limit: 32, secure: true });
    await page.keyboard.down("Enter");
    await page.keyboard.up("Enter");
    await page.keyboard.type("x");
    await page.mouse.click(4, 4);
    const clicked = await input();
    for (let tab = 0; tab < 3; ++tab) {
        await page.keyboard.press("Tab");
    }
    const round = await page.evaluate(() => document.activeElement && document.activeElement.id);
    await page.keyboard.type("y");
    check(clicked.focused && round === "prompt-input",
          `${language}: the focus stays in the prompt after a click beside it (${clicked.focused}) and three Tabs ` +
              `(${round})`);
    // Escape held: its press cancels, and its repeats after the dialog has closed are no presses for the game.
    await page.keyboard.down("Escape");
    await page.keyboard.down("Escape");
    await page.keyboard.down("Escape");
    await page.keyboard.up("Escape");
    await page.waitForTimeout(1000);
    const answers = await page.evaluate(() => window.promptAnswers);
    check(JSON.stringify(answers) === JSON.stringify([null, "cd34-ef56-gh", null]),
          `${language}: the prompts were answered ${JSON.stringify(answers)}`);
    const after = await page.evaluate(() => ({
        hidden: document.getElementById("prompt").hidden,
        canvas: document.activeElement === document.getElementById("canvas"),
    }));
    const title = await page.isVisible("#page-button");
    check(after.hidden && after.canvas && title,
          `${language}: the prompt closed, the canvas has the keyboard and the game still shows its title`);
    const leaked = await page.evaluate(() => window.keysToGame);
    check(leaked.length === 0, `${language}: keys the game's listeners got from the prompt: ${JSON.stringify(leaked)}`);
}

// The preferences file as the browser's storage holds it; "" before the game has saved one.
const storedPreferences = (page) => page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open("/tarvik-data");
    request.onerror = () => resolve("");
    request.onsuccess = () => {
        const db = request.result;
        const done = (text) => {
            db.close();
            resolve(text);
        };
        try {
            const read = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/tarvik-data/preferences.txt");
            read.onsuccess = () => done(read.result && read.result.contents
                                            ? new TextDecoder().decode(read.result.contents) : "");
            read.onerror = () => done("");
        } catch (error) {
            done("");
        }
    };
}));

// Runs one look at the page in a browser of its own; its console goes to NAME.log, a failure to the list.
const look = looker(output, failures);

for (const language of ["en", "ko"]) {
    const address = `${url}?arg=-tarvik-lang&arg=${language}`;

    // A slow connection: the bar and its figures show while the bytes come, and its total is the download as the
    // server sends it (compressed), in MB of a million bytes.
    await look(`${language}-loading`, {}, async (page) => {
        const sent = {};
        page.on("response", (response) => {
            const name = new URL(response.url()).pathname.slice(1);
            if (["tarvik.js", "tarvik.wasm", "tarvik.data"].includes(name)) {
                sent[name] = Number(response.headers()["content-length"]);
            }
        });
        const cdp = await page.context().newCDPSession(page);
        await cdp.send("Network.enable");
        await cdp.send("Network.emulateNetworkConditions",
                       { offline: false, latency: 20, downloadThroughput: 2 * 1048576, uploadThroughput: 1048576 });
        await page.goto(address);
        await page.waitForFunction(() => parseFloat(document.getElementById("fill").style.width) >= 20, null,
                                   { timeout: 60000 });
        const what = await page.textContent("#what");
        const download = (Object.values(sent).reduce((sum, length) => sum + length, 0) / 1e6).toFixed(1);
        check(/\d+\.\d \/ \d+\.\d/.test(what) && what.includes(`/ ${download} MB`) && Object.keys(sent).length === 3,
              `${language}: the loading bar counts the bytes of the ${download} MB download (${what})`);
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
        await running(page);
        const button = await page.waitForSelector("#page-button", { state: "visible", timeout: 30000 })
            .then(() => true, () => false);
        check(button, `${language}: the title shows the page's button`);
        await page.waitForTimeout(3000);
        await page.screenshot({ path: path.join(output, `${language}-title.png`) });
        // The button speaks the game's language and follows a change made in the game.
        const other = language === "ko" ? "en" : "ko";
        const before = await buttonLabel(page);
        check(before === fullScreen[language], `${language}: the page button reads "${before}"`);
        await promptChecks(page, language);
        await switchLanguage(page, language);
        const after = await buttonLabel(page);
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
        check(audio === "running", `${language}: the game's audio after a click: ${audio}`);
        await page.setViewportSize({ width: 1280, height: 720 });
        if (!button) {
            return;
        }
        await page.click("#page-button");
        await page.waitForTimeout(1000);
        const full = await page.evaluate(() => !!document.fullscreenElement);
        check(full, `${language}: the page button asks for full screen: ${full ? "granted" : "refused"}`);
    });
}
// The language chosen in the game outlives the page. Asked for none, the game starts in its own choice (the
// browser's language here); the player switches it on the title, the save reaches the browser's storage, and after
// a reload the game, and with it the page, start in the other language.
await look("kept-settings", {}, async (page) => {
    await page.goto(url);
    await running(page);
    await page.waitForSelector("#page-button", { state: "visible", timeout: 30000 });
    await page.waitForTimeout(3000);
    const from = await page.evaluate(() => document.documentElement.lang);
    const to = from === "ko" ? "en" : "ko";
    await page.screenshot({ path: path.join(output, `kept-settings-${from}.png`) });
    check(await switchLanguage(page, from), `kept settings: switched from ${from} to ${to} in the game`);
    const saved = new RegExp(`^s Tarvik\\.Language\t${to}$`, "m");
    let stored = false;
    for (let waited = 0; waited < 10000 && !stored; waited += 250) {
        stored = saved.test(await storedPreferences(page));
        if (!stored) {
            await page.waitForTimeout(250);
        }
    }
    check(stored, `kept settings: the browser's storage holds the language ${to}`);
    await page.reload();
    await running(page);
    const label = await page.waitForFunction((text) => document.getElementById("page-button-text").textContent === text,
                                             fullScreen[to], { timeout: 30000 }).then(() => fullScreen[to],
                                                                                       () => buttonLabel(page));
    const lang = await page.evaluate(() => document.documentElement.lang);
    check(label === fullScreen[to] && lang === to,
          `kept settings: after a reload the game starts in ${lang}, the page button reads "${label}"`);
    await page.waitForTimeout(3000);
    await page.screenshot({ path: path.join(output, `kept-settings-reloaded-${to}.png`) });
});

for (const line of passed) {
    console.log(`web page: ${line}`);
}
for (const line of failures) {
    console.error(`web page: FAILED ${line}`);
}
console.log(`web page: ${failures.length === 0 ? "passed" : "failed"} (screenshots in ${output})`);
process.exit(failures.length === 0 ? 0 : 1);
