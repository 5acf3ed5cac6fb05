// Plays one scripted scenario of the web build in headless Chromium and checks it as scripts/scenario checks the
// desktop's: the game must end with 0, write its report, not run out of time, and ask for no missing text key. The
// scenario's switches reach the game through the page's address; the report and screenshots it writes in the
// browser's file system are taken out through the page and written to OUTPUT, with the page's console as game.log.
//   node web-scenario.mjs URL OUTPUT NAME [game arguments...]
// URL is the page's address (its folder); TARVIK_WEB_SIGN_IN=1 signs in at the stand-in server that serves it first.
// TARVIK_SCENARIO_TIMEOUT (seconds, 1800 unless set) stops a game that has not ended. TARVIK_WEB_PHONE=1 plays it in
// a phone's browser held sideways: 844 x 390 at a pixel ratio of 2 (or TARVIK_WEB_PHONE_SIZE, as 740x360), a touch
// screen and no mouse.
// With -tarvik-online-page-prompt among the game arguments, the browser is the player at the lobby's invite code
// entry, which the online scenario opens in the page's text prompt: the first prompt is cancelled with Escape after
// a few keys, the second confirmed with Enter after a code longer than the entry takes, with a letter outside ASCII.
// The dialog must show the game's title and take at most 12 units; no key may reach the game's listeners on the
// window (the browser presses keys only in the dialog); the game must store the code cut and upper-cased. What the
// dialog showed goes to prompt.json, a picture of it to prompt.png.
// With -tarvik-page-taps, the browser taps keys when the game's log asks for them ("[Smoke] page taps"): at a low
// frame rate (the page's processor slowed eightfold), W once, then E eight times in three bursts of quick taps, then
// Alt+Up and Shift+F7 with the modifier let go again, each burst pressed and released within one task of the page, so
// that all of it falls between two of the game's frames; the game, its frames made slow, checks that one fixed barrel
// step, eight power steps, a camera tilt and the sound panel came of them. Then it asks for holds of keys (below).
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { openBrowser } from "./web-browser.mjs";

const [url, output, name, ...extra] = process.argv.slice(2);
const label = path.basename(output);
const timeout = Number(process.env.TARVIK_SCENARIO_TIMEOUT || 1800) * 1000;
rmSync(output, { recursive: true, force: true });
mkdirSync(output, { recursive: true });

// As on the desktop: the fixed frame step, a 1280 x 720 window, the report in a folder of the game's own.
const folder = "/scenario";
const args = ["-tarvik-fixed-step", "-screen-width", "1280", "-screen-height", "720", "-screen-fullscreen", "0",
              "-tarvik-smoke", folder, "-tarvik-smoke-scenario", name, ...extra];
const game = new URL(url);
for (const arg of args) {
    game.searchParams.append("arg", arg);
}
// With TARVIK_WEB_SIGN_IN the browser signs in to the stand-in server first (its cookie sign-in), which sends it on
// to the game's page, as a player's browser goes.
const address = process.env.TARVIK_WEB_SIGN_IN
    ? new URL(`/auth/login?returnTo=${encodeURIComponent(game.pathname + game.search)}`, game)
    : game;

const problems = [];
const [phoneWidth, phoneHeight] = (process.env.TARVIK_WEB_PHONE_SIZE || "844x390").split("x").map(Number);
const phone = process.env.TARVIK_WEB_PHONE === "1"
    ? { width: phoneWidth, height: phoneHeight, scale: 2, touch: true }
    : {};
const { page, log, close } = await openBrowser(phone);
const started = Date.now();
let state = { state: "none" };

// The invite code's title in each of the game's languages, from its own texts.
const localisation = path.join(path.dirname(fileURLToPath(import.meta.url)), "../../resources/Localization");
const inviteTitles = ["en", "ko"].map(
    (language) => JSON.parse(readFileSync(path.join(localisation, `${language}.json`), "utf8"))["online.input_invite"]);
const typedCode = "ab12-cd34-\u00e9f56";
const storedCode = "AB12-CD34-\u00c9F";
const seen = [];
const promptState = () => page.evaluate(() => {
    const input = document.getElementById("prompt-input");
    return {
        title: document.getElementById("prompt-title").textContent,
        ok: document.getElementById("prompt-ok").textContent,
        cancel: document.getElementById("prompt-cancel").textContent,
        type: input.type,
        maxLength: input.maxLength,
        value: input.value,
        focused: document.activeElement === input,
        selected: input.selectionEnd - input.selectionStart,
    };
});
async function answerPrompts() {
    const shown = { state: "visible", timeout };
    const gone = { state: "hidden", timeout: 10000 };
    await page.waitForSelector("#prompt", shown);
    const first = await promptState();
    seen.push(first);
    if (!inviteTitles.includes(first.title) || first.maxLength !== 12 || first.type !== "text" || !first.focused ||
        !first.ok || !first.cancel) {
        problems.push(`the page's prompt for the invite code: ${JSON.stringify(first)}`);
    }
    await page.keyboard.type("zz");
    await page.keyboard.press("Escape");
    await page.waitForSelector("#prompt", gone);
    if (!(await page.evaluate(() => document.activeElement === document.getElementById("canvas")))) {
        problems.push("the canvas did not get the keyboard back when the prompt was cancelled");
    }
    // The game asks again, as the cancel stored nothing.
    await page.waitForSelector("#prompt", shown);
    await page.keyboard.type(typedCode);
    const second = await promptState();
    seen.push(second);
    if (second.value !== typedCode.slice(0, 12)) {
        problems.push(`the prompt took "${second.value}" of "${typedCode}", not its first 12 units`);
    }
    await page.screenshot({ path: path.join(output, "prompt.png") });
    await page.keyboard.press("Enter");
    await page.waitForSelector("#prompt", gone);
}
// The browser's own key taps, asked for by the game: each burst is `count` presses and releases of one key within one
// task of the page, as a player's quick taps fall between two frames of a slow page.
const tapsAsked = "[Smoke] page taps";
let tapping = null;
async function tapKeys() {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 8 });
    // The events of a burst are all made before the first is sent: each carries the time it was made, and the game
    // measures a key by those times, so these taps take no time however long the slowed page takes to send them.
    const burst = (code, key, count) => page.evaluate(([code, key, count]) => {
        const events = [];
        for (let tap = 0; tap < count; ++tap) {
            for (const type of ["keydown", "keyup"]) {
                events.push(new KeyboardEvent(type, { code, key, bubbles: true, cancelable: true }));
            }
        }
        events.forEach((event) => window.dispatchEvent(event));
    }, [code, key, count]);
    // A modifier held over one key and let go again, all within one task.
    const chord = (modifier, name, code, key) => page.evaluate(([modifier, name, code, key]) => {
        const flags = { altKey: name === "Alt", shiftKey: name === "Shift", bubbles: true, cancelable: true };
        const make = (type, code, key) => new KeyboardEvent(type, { code, key, ...flags });
        [make("keydown", modifier, name), make("keydown", code, key), make("keyup", code, key),
         make("keyup", modifier, name)].forEach((event) => window.dispatchEvent(event));
    }, [modifier, name, code, key]);
    await burst("KeyW", "w", 1);
    for (const count of [3, 3, 2]) {
        await page.waitForTimeout(60);
        await burst("KeyE", "e", count);
    }
    await page.waitForTimeout(500);
    await chord("AltLeft", "Alt", "ArrowUp", "ArrowUp");
    await page.waitForTimeout(500);
    await chord("ShiftLeft", "Shift", "F7", "F7");
    await page.waitForTimeout(500);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
}
// Then, for each "[Smoke] page hold: CODE MS ms" in the log, the browser holds that key down for that long, the page's
// processor slowed eightfold and the game's frames kept busy for a few tenths of a second each (by the game itself),
// so that they are slow in real time, as a slow machine draws them. The key's events come as a keyboard's do, each stamped with the time it was pressed or
// let go, however late the slowed page reads them; the game checks what the hold moved. Where the line ends "after
// the page's text prompt", the key is first typed into the page's own text prompt, which is then cancelled with
// Escape: the page keeps that press from the game, and the hold must still be measured by its own times.
const holdAsked = /\[Smoke\] page hold: (\w+) (\d+) ms( after the page's text prompt)?/;
const keyNames = { KeyD: ["d", 68], KeyE: ["e", 69], Escape: ["Escape", 27] };
let holding = Promise.resolve();
async function holdKey(code, millis, afterPrompt) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 8 });
    await page.waitForTimeout(300);
    const sendKey = (type, code, seconds) => {
        const [key, keyCode] = keyNames[code];
        return cdp.send("Input.dispatchKeyEvent", {
            type, code, key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, timestamp: seconds,
            ...(type === "keyDown" && key.length === 1 ? { text: key } : {}) });
    };
    const send = (type, seconds) => sendKey(type, code, seconds);
    if (afterPrompt) {
        await page.evaluate(() => window.Module.tarvikPageText({ title: "Key check", value: "", limit: 4 }, () => {}));
        await page.waitForSelector("#prompt", { state: "visible" });
        const typed = Date.now() / 1000;
        await send("keyDown", typed);
        await send("keyUp", typed + 0.03);
        await sendKey("keyDown", "Escape", typed + 0.1);
        await sendKey("keyUp", "Escape", typed + 0.13);
        await page.waitForSelector("#prompt", { state: "hidden" });
        await page.waitForTimeout(300);
    }
    const pressed = Date.now() / 1000;
    const down = send("keyDown", pressed);
    await new Promise((resolve) => setTimeout(resolve, millis));
    const up = send("keyUp", pressed + millis / 1000);
    await Promise.all([down, up]);
    await page.waitForTimeout(1500);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    await cdp.detach();
}
if (extra.includes("-tarvik-page-taps")) {
    page.on("console", (message) => {
        if (tapping === null && message.text().includes(tapsAsked)) {
            tapping = tapKeys().catch((error) => problems.push(`the page's key taps: ${String(error).split("\n")[0]}`));
        }
        const asked = holdAsked.exec(message.text());
        if (asked && keyNames[asked[1]]) {
            holding = holding.then(() => holdKey(asked[1], Number(asked[2]), asked[3] !== undefined))
                .catch((error) => problems.push(`the page's key holds: ${String(error).split("\n")[0]}`));
        }
    });
}
// With -tarvik-page-touch, the browser touches the canvas where the game's log asks ("[Smoke] page touch at X Y",
// fractions of the canvas from its top left): with the page's processor slowed eightfold, the touch begins and ends
// within one task of the page, so that it falls between two of the game's frames; the game checks that it picked the
// cell under it.
const touchAsked = /\[Smoke\] page touch at ([0-9.]+) ([0-9.]+)/;
let touching = null;
async function touchCanvas(x, y) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 8 });
    await page.evaluate(([x, y]) => {
        const canvas = document.getElementById("canvas");
        const box = canvas.getBoundingClientRect();
        const finger = new Touch({ identifier: 1, target: canvas, clientX: box.left + x * box.width,
                                   clientY: box.top + y * box.height, radiusX: 4, radiusY: 4, force: 1 });
        const send = (type, touches) => canvas.dispatchEvent(new TouchEvent(type, {
            touches, targetTouches: touches, changedTouches: [finger], bubbles: true, cancelable: true }));
        send("touchstart", [finger]);
        send("touchend", []);
    }, [x, y]);
    await page.waitForTimeout(1500);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
}
if (extra.includes("-tarvik-page-touch")) {
    page.on("console", (message) => {
        const asked = touchAsked.exec(message.text());
        if (touching === null && asked) {
            touching = touchCanvas(Number(asked[1]), Number(asked[2]))
                .catch((error) => problems.push(`the page's touch: ${String(error).split("\n")[0]}`));
        }
    });
}
let answering = true;
const answersPrompts = extra.includes("-tarvik-online-page-prompt");
if (answersPrompts) {
    // What reaches the game's key listeners, which are on the window, from the page's start.
    await page.addInitScript(() => {
        window.keysToGame = [];
        for (const kind of ["keydown", "keypress"]) {
            window.addEventListener(kind, (event) => window.keysToGame.push(`${kind} ${event.key}`));
        }
    });
}
const prompts = answersPrompts
    ? answerPrompts().catch((error) => answering && problems.push(`the page's prompt: ${String(error).split("\n")[0]}`))
    : null;
try {
    await page.goto(address.href);
    await page.waitForFunction(() => window.tarvikPage && ["ended", "failed"].includes(window.tarvikPage.state),
                               null, { timeout, polling: 500 });
} catch (error) {
    if (String(error).includes("Timeout")) {
        problems.push(`the game did not end within ${timeout / 1000} s and was stopped`);
    } else {
        problems.push(String(error));
    }
}
const seconds = ((Date.now() - started) / 1000).toFixed(0);
if (extra.includes("-tarvik-page-taps")) {
    if (tapping === null) {
        problems.push("the game never asked the page for its key taps");
    } else {
        await tapping;
    }
    await holding;
}
if (extra.includes("-tarvik-page-touch")) {
    if (touching === null) {
        problems.push("the game never asked the page for its touch");
    } else {
        await touching;
    }
}
if (prompts) {
    // The prompts come long before the end: a game that ended without them is not waited for.
    let timer;
    const late = new Promise((resolve) => { timer = setTimeout(() => resolve(false), 10000); });
    if (!(await Promise.race([prompts.then(() => true), late]))) {
        problems.push("the game ended before its prompts were answered");
    }
    clearTimeout(timer);
    answering = false;
    const leaked = await page.evaluate(() => window.keysToGame || ["(the page lost its key spy)"])
        .catch((error) => [String(error).split("\n")[0]]);
    if (leaked.length > 0) {
        problems.push(`keys typed in the page's prompt reached the game: ${JSON.stringify(leaked)}`);
    }
    writeFileSync(path.join(output, "prompt.json"), JSON.stringify(seen, null, 2) + "\n");
}
try {
    state = await page.evaluate(() => ({ state: tarvikPage.state, failure: tarvikPage.failure,
                                        exitCode: tarvikPage.exitCode }));
    const files = await page.evaluate((from) => tarvikPage.files(from), folder);
    for (const [file, data] of Object.entries(files)) {
        const target = path.join(output, file);
        mkdirSync(path.dirname(target), { recursive: true });
        writeFileSync(target, Buffer.from(data, "base64"));
    }
} catch (error) {
    problems.push(`the page could not be read: ${error}`);
}
await page.screenshot({ path: path.join(output, "page.png") }).catch(() => {});
await close();
const text = log.join("\n") + "\n";
writeFileSync(path.join(output, "game.log"), text);

if (state.state === "failed" && state.exitCode === null) {
    problems.push(`the page failed: ${state.failure}`);
} else if (state.exitCode !== null && state.exitCode !== 0) {
    problems.push(`the game exited with ${state.exitCode}`);
}
let report = "";
try {
    report = (await import("node:fs")).readFileSync(path.join(output, "smoke-report.json"), "utf8");
} catch {
    problems.push("no report was written");
}
if (/^ {2}"timedOut": true,$/m.test(report)) {
    problems.push("ran out of time");
}
if (prompts && !log.some((line) => line.includes(`page prompt stored invite code "${storedCode}"`))) {
    problems.push(`the game did not store the prompt's code as "${storedCode}"`);
}
const missing = [...new Set(text.split("\n").filter((line) => line.includes("[Loc] missing key")))].sort();
if (missing.length > 0) {
    problems.push(`localisation keys are missing:\n${missing.join("\n")}`);
}
if (problems.length > 0) {
    for (const problem of problems) {
        console.error(`web scenario ${label}: ${problem}`);
    }
    console.error(`web scenario ${label}: see ${path.join(output, "smoke-report.json")} and ${path.join(output, "game.log")}`);
    const fields = /^ {2}"(fatal|errorCount|errors|materialIssues|hudFailures|pauseCheck|skipCheck|scenarioFailures|finished|flightHudOk|impactHudOk)":.*$/gm;
    for (const line of report.match(fields) || []) {
        console.error(line);
    }
    process.exit(1);
}
console.log(`web scenario ${label}: passed in ${seconds} s (${output})`);
