// Runs a benchmark program of the web build in headless Chromium (WebGL 2 on the software rasteriser) and prints
// its output: build/web/bench/bench.html loads the program, whose figures the page keeps.
//   node web-bench.mjs URL PROGRAM [benchmark arguments...]
import { openBrowser } from "./web-browser.mjs";

const [url, program, ...args] = process.argv.slice(2);
const address = new URL("bench/bench.html", url);
address.searchParams.set("program", program);
for (const arg of args) {
    address.searchParams.append("arg", arg);
}
const { page, close } = await openBrowser();
let code = 1;
try {
    await page.goto(address.href);
    await page.waitForFunction(() => window.benchDone !== null, null, { timeout: 1800000, polling: 1000 });
    code = await page.evaluate(() => window.benchDone);
    console.log((await page.evaluate(() => window.benchOutput)).join("\n"));
} catch (error) {
    console.error(`web bench: ${error}`);
}
await close();
process.exit(code);
