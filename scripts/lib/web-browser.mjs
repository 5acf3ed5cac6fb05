// Headless Chromium for the web build's checks, driven through playwright-core (installed into build/web-tools by
// scripts/lib/web-browser.sh). The browser is the system's: TARVIK_CHROMIUM, else chromium on the PATH.
import { createRequire } from "node:module";
import { mkdtempSync, rmSync } from "node:fs";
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
