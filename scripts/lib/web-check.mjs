// Plays the web build in a headless Chromium: opens the page, waits for the title, starts a quick practice and fires
// a shot, taking screenshots on the way. Run by scripts/web --check, which serves the page and installs
// playwright-core into the build folder.
//   node web-check.mjs URL OUTPUT_FOLDER LANGUAGE
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { openBrowser } from "./web-browser.mjs";

const [url, output, language] = process.argv.slice(2);
mkdirSync(output, { recursive: true });
const { page, log, close } = await openBrowser();

const started = Date.now();
const shot = async (name) => {
    await page.screenshot({ path: path.join(output, `${name}.png`) });
    log.push(`[check] screenshot ${name} at ${((Date.now() - started) / 1000).toFixed(1)} s`);
};
const seconds = (s) => page.waitForTimeout(s * 1000);
const failures = [];
try {
    await page.goto(`${url}?arg=-tarvik-lang&arg=${language}`);
    // The page says when the data is loaded and the game has started.
    await page.waitForFunction(() => window.tarvikPage && window.tarvikPage.state === "running", null,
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
        // The canvas follows the window.
        { viewport: [1000, 640], wait: 3, shot: "smaller-window" },
    ];
    for (const [index, step] of steps.entries()) {
        if (step.viewport) {
            await page.setViewportSize({ width: step.viewport[0], height: step.viewport[1] });
        }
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
await close();
if (failures.length > 0) {
    console.error(failures.join("\n"));
    process.exit(1);
}
