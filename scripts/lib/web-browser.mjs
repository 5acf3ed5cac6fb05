// Headless Chromium for the web build's checks, driven through playwright-core (installed into build/web-tools by
// scripts/lib/web-browser.sh). The browser is the system's: TARVIK_CHROMIUM, else chromium on the PATH.
import { createRequire } from "node:module";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

const require = createRequire(path.join(process.env.TARVIK_WEB_TOOLS, "package.json"));
export const { chromium } = require("playwright-core");

// Opens a browser with a fresh profile and one page of the given size; the page's console is kept in `log`. With
// `touch` it is a phone's browser: a touch screen and no mouse.
export async function openBrowser({ width = 1280, height = 720, scale = 1, touch = false } = {}) {
    const args = [
        // WebGL 2 on the software rasteriser, and nothing that reaches out to the network on its own.
        "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--no-first-run", `--window-size=${width},${height}`,
    ];
    const profile = mkdtempSync(path.join(tmpdir(), "tarvik-chromium-"));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: process.env.TARVIK_CHROMIUM || "/usr/bin/chromium",
        headless: true,
        args,
        viewport: { width, height },
        deviceScaleFactor: scale,
        hasTouch: touch,
        isMobile: touch,
    });
    const page = context.pages()[0] || (await context.newPage());
    const log = [];
    page.on("console", (message) => log.push(message.text()));
    page.on("pageerror", (error) => log.push(`[pageerror] ${error.message}`));
    const close = async () => {
        await context.close().catch(() => {});
        rmSync(profile, { recursive: true, force: true });
    };
    return { context, page, log, close };
}

// A function that runs one look at the page in a browser of its own: `body(page)`, its console kept in OUTPUT/NAME.log;
// what it throws goes to `failures` with a picture of the page as OUTPUT/NAME-failure.png.
export function looker(output, failures) {
    return async (name, options, body) => {
        const browser = await openBrowser(options);
        try {
            await body(browser.page);
        } catch (error) {
            failures.push(`${name}: ${String(error).split("\n")[0]}`);
            await browser.page.screenshot({ path: path.join(output, `${name}-failure.png`) }).catch(() => {});
        }
        writeFileSync(path.join(output, `${name}.log`), browser.log.join("\n") + "\n");
        await browser.close();
    };
}
