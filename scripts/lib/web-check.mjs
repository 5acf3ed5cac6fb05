// Plays the web build in a headless Chromium: opens the page, waits for the title, starts a quick practice and fires
// a shot, taking screenshots on the way. Run by scripts/web --check, which serves the page and installs
// playwright-core into the build folder.
//   node web-check.mjs URL OUTPUT_FOLDER LANGUAGE
import { createRequire } from "node:module";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

const require = createRequire(path.join(process.env.TARVIK_WEB_TOOLS, "package.json"));
const { chromium } = require("playwright-core");

const [url, output, language] = process.argv.slice(2);
mkdirSync(output, { recursive: true });
const args = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", "--window-size=1280,720",
];
// Chromium's sandbox needs a user without root's rights.
if (process.getuid && process.getuid() === 0) {
    args.push("--no-sandbox");
}
const profile = mkdtempSync(path.join(tmpdir(), "tarvik-chromium-"));
const browser = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.TARVIK_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    viewport: { width: 1280, height: 720 },
});
const page = browser.pages()[0] || (await browser.newPage());
const log = [];
page.on("console", (message) => log.push(`[${message.type()}] ${message.text()}`));
page.on("pageerror", (error) => log.push(`[pageerror] ${error.message}`));

const started = Date.now();
const shot = async (name) => {
    await page.screenshot({ path: path.join(output, `${name}.png`) });
    log.push(`[check] screenshot ${name} at ${((Date.now() - started) / 1000).toFixed(1)} s`);
};
const seconds = (s) => page.waitForTimeout(s * 1000);
const failures = [];
try {
    await page.goto(`${url}?arg=-tarvik-lang&arg=${language}`);
    // The status line empties once the data is loaded and the game has started.
    await page.waitForFunction(() => document.getElementById("status").textContent === "", null,
                               { timeout: 180000 });
    const ready = (Date.now() - started) / 1000;
    log.push(`[check] started after ${ready.toFixed(1)} s`);
    await seconds(4);
    await shot("01-title");
    // At 1280 x 720: the title's Practice button, the controls guide that the first battle opens closed, then a shot
    // with the aim the battle starts with.
    const steps = JSON.parse(process.env.TARVIK_WEB_CHECK_STEPS || "null") || [
        { wait: 6, shot: "title-menu" },
        { click: [185, 267], wait: 8, shot: "controls-guide" },
        { click: [1068, 58], wait: 4, shot: "practice" },
        { press: "Space", wait: 1.5, shot: "shot-in-flight" },
        { wait: 8, shot: "after-shot" },
    ];
    for (const [index, step] of steps.entries()) {
        if (step.click) {
            await page.mouse.click(step.click[0], step.click[1]);
        }
        if (step.press) {
            await page.keyboard.press(step.press);
        }
        if (step.down) {
            await page.keyboard.down(step.down);
        }
        if (step.up) {
            await page.keyboard.up(step.up);
        }
        await seconds(step.wait ?? 1);
        if (step.shot) {
            await shot(`${String(index + 2).padStart(2, "0")}-${step.shot}`);
        }
    }
} catch (error) {
    failures.push(String(error));
    await shot("99-failure").catch(() => {});
}
writeFileSync(path.join(output, "console.log"), log.join("\n") + "\n");
await browser.close();
if (failures.length > 0) {
    console.error(failures.join("\n"));
    process.exit(1);
}
