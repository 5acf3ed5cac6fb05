// What the web build's server (scripts/lib/web-serve.py, behind scripts/web --serve) hands out: the page's own files
// and nothing else of the build folder, each compressed for a browser that accepts it (brotli, else gzip) and whole
// once decompressed; the download as served stays under its budget. The page itself, played in headless Chromium, is
// a release build with the build number of an installed game, and tells the server so. Prints the sizes; fails when
// one of the checks does.
//   node web-serve-check.mjs URL BUILD_FOLDER
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { openBrowser } from "./web-browser.mjs";

const [url, folder] = process.argv.slice(2);
const failures = [];
const passed = [];
const check = (ok, what) => (ok ? passed : failures).push(what);
// The download as served, in bytes (MB of 10^6 bytes, as the README counts).
const budget = 6.5e6;
const mb = (bytes) => (bytes / 1e6).toFixed(2);

// One request with exactly these headers and the path as it stands; the answer's body as sent, not decoded.
function get(target, headers = {}, method = "GET") {
    return new Promise((resolve, reject) => {
        const request = http.request(new URL(url), { path: target, headers, method }, (response) => {
            const parts = [];
            response.on("data", (part) => parts.push(part));
            response.on("end", () => resolve({ status: response.statusCode, headers: response.headers,
                                               body: Buffer.concat(parts) }));
        });
        request.on("error", reject);
        request.end();
    });
}
const decoders = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };

const page = readFileSync(path.join(folder, "page-files.txt"), "utf8").split("\n").filter((name) => name);
check(["index.html", "tarvik.js", "tarvik.wasm", "tarvik.data", "tarvik-files.json"].every((n) => page.includes(n)),
      `the page's files are ${page.join(", ")}`);

// The rest of the build folder stays out of reach, however the path is written.
const privateFiles = ["CMakeCache.txt", "build.ninja", "compile_commands.json", "page-files.txt", "resources/Fonts/TarvikKorean.ttf",
                  "src/CMakeFiles"].filter((name) => existsSync(path.join(folder, name)));
const refused = [];
for (const name of privateFiles) {
    for (const target of [`/${name}`, `/./${name}`, `/tarvik.wasm/../${name}`, `/%2e%2e/web/${name}`,
                          `/${encodeURIComponent(name)}`, `/${name}?x=1`]) {
        const answer = await get(target);
        if (answer.status !== 404) {
            refused.push(`${target}: ${answer.status}`);
        }
    }
}
check(privateFiles.length >= 3 && refused.length === 0,
      `the build's own files (${privateFiles.join(", ")}) are not served${refused.length ? ": " + refused.join(", ") : ""}`);
const root = await get("/", { "Accept-Encoding": "identity" });
check(root.status === 200 && root.body.equals(readFileSync(path.join(folder, "index.html"))) &&
          /^text\/html/.test(root.headers["content-type"]),
      `the root is the page (${root.status}, ${root.headers["content-type"]})`);

// A HEAD request has the headers of the GET it stands for, the compressed length among them, and no body.
const head = await get("/tarvik.wasm", { "Accept-Encoding": "br" }, "HEAD");
const full = await get("/tarvik.wasm", { "Accept-Encoding": "br" });
check(head.status === 200 && head.body.length === 0 && head.headers["content-encoding"] === "br" &&
          head.headers["content-length"] === String(full.body.length),
      `HEAD tarvik.wasm: ${head.status}, ${head.headers["content-encoding"]}, ${head.headers["content-length"]} bytes ` +
          `said, ${head.body.length} sent (GET sends ${full.body.length})`);

// A second server on the same port says that it is taken and never that the game is there.
const second = spawnSync("/usr/bin/python3", [path.join(path.dirname(fileURLToPath(import.meta.url)), "web-serve.py"),
                                              folder, new URL(url).port], { encoding: "utf8", timeout: 20000 });
check(second.status === 1 && /port \d+ is taken/.test(second.stderr) && !/the game is at/.test(second.stdout),
      `a second server on the port: exit ${second.status}, "${(second.stderr || "").trim()}"`);

// Each file, as three kinds of browser ask for it.
const sizes = [];
const asks = [
    { accept: "gzip, deflate, br", coding: "br" },
    { accept: "br;q=0, gzip", coding: "gzip" },
    { accept: "", coding: undefined },
];
for (const name of page) {
    const bytes = readFileSync(path.join(folder, name));
    const size = { name, raw: bytes.length };
    for (const { accept, coding } of asks) {
        const answer = await get(`/${name}`, accept ? { "Accept-Encoding": accept } : {});
        const sent = answer.headers["content-encoding"];
        let whole = false;
        try {
            whole = (coding ? decoders[coding](answer.body) : answer.body).equals(bytes);
        } catch (error) {
            whole = false;
        }
        check(answer.status === 200 && sent === coding && whole &&
                  Number(answer.headers["content-length"]) === answer.body.length &&
                  /accept-encoding/i.test(answer.headers.vary || ""),
              `${name} asked with "${accept}": ${answer.status}, ${sent || "uncompressed"}, ` +
                  `${answer.body.length} bytes, ${whole ? "whole" : "NOT the file"}`);
        size[coding || "identity"] = answer.body.length;
    }
    sizes.push(size);
}
const total = (kind) => sizes.reduce((sum, size) => sum + size[kind], 0);
for (const size of sizes) {
    console.log(`web serve: ${size.name.padEnd(18)} ${String(size.raw).padStart(9)} raw, ${String(size.gzip).padStart(9)} ` +
                `gzip, ${String(size.br).padStart(9)} brotli`);
}
console.log(`web serve: all                ${mb(total("raw"))} MB raw, ${mb(total("gzip"))} MB gzip, ` +
            `${mb(total("br"))} MB brotli`);
check(total("br") < budget && total("gzip") < budget,
      `the download as served is ${mb(total("br"))} MB (brotli), ${mb(total("gzip"))} MB (gzip): under ${mb(budget)} MB`);
// The README tells players the download's size to a tenth of a MB, "about": what is served lies within 0.15 MB of
// what it says, so a small change of the code does not make the README untrue, and a real growth does.
const readme = readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), "../../README.md"), "utf8")
    .replace(/\s+/g, " ");
const told = readme.match(/download of about (\d+\.\d) MB \(as .*? with brotli; about (\d+\.\d) MB with gzip\)/);
const tenths = (bytes) => (bytes / 1e6).toFixed(1);
const near = (said, bytes) => Math.abs(Number(said) * 1e6 - bytes) <= 0.15e6;
check(told !== null && near(told[1], total("br")) && near(told[2], total("gzip")),
      `the README's download sizes (${told ? `${told[1]} and ${told[2]} MB` : "not found"}) are what is served ` +
          `(${tenths(total("br"))} MB with brotli, ${tenths(total("gzip"))} MB with gzip)`);

// The build number of an installed game: (major * 100 + minor) * 100000 + the commits so far, none in a tree that
// is not a git checkout (which then names no commit).
const source = path.join(path.dirname(fileURLToPath(import.meta.url)), "../..");
const git = (...args) => execFileSync("git", ["-C", source, ...args], { encoding: "utf8", stdio: "pipe" }).trim();
const checkout = existsSync(path.join(source, ".git"));
const commits = checkout ? Number(git("rev-list", "--count", "HEAD")) : 0;
const commit = checkout ? git("rev-parse", "--short=12", "HEAD") : "";
const version = readFileSync(path.join(source, "CMakeLists.txt"), "utf8").match(/project\(Tarvik VERSION (\d+)\.(\d+)/);
const expected = (Number(version[1]) * 100 + Number(version[2])) * 100000 + commits;
const browser = await openBrowser();
try {
    const builds = [];
    // The game asks at every start which build the page should run; this server publishes no pointer and says so
    // without a failed request, which the browser's console would show as an error.
    const pointer = [];
    browser.page.on("response", (response) => {
        if (new URL(response.url()).pathname === "/web/current.json") {
            pointer.push(response.status());
        }
    });
    browser.page.on("request", (request) => {
        const build = request.headers()["x-tarvik-build"];
        if (build) {
            builds.push(`${new URL(request.url()).pathname} ${build}`);
        }
    });
    await browser.page.goto(`${url}?arg=-tarvik-lang&arg=en`);
    await browser.page.waitForFunction(() => window.tarvikPage && window.tarvikPage.state === "running", null,
                                       { timeout: 180000 });
    const info = await browser.page.evaluate(
        () => JSON.parse(Module.FS.readFile("/tarvik/TarvikBuildInfo.json", { encoding: "utf8" })));
    check(info.buildNumber === expected && info.commit === commit,
          `the page is build ${info.buildNumber} of commit ${info.commit} (an installed game's: ${expected})`);
    for (let waited = 0; waited < 30000 && (builds.length === 0 || pointer.length === 0); waited += 500) {
        await browser.page.waitForTimeout(500);
    }
    // The console tells of a failed request just after its answer.
    await browser.page.waitForTimeout(1000);
    check(builds.length > 0 && builds.every((entry) => entry.endsWith(` ${expected}`)),
          `the game tells the server it is build ${expected}: ${builds.join(", ") || "no request said"}`);
    const failed = browser.log.filter((line) => /Failed to load resource|status of [45]\d\d/.test(line));
    check(pointer.length > 0 && pointer.every((status) => status >= 200 && status < 300) && failed.length === 0,
          `the web pointer is asked for and answered without a failure (${pointer.join(", ") || "not asked"}); ` +
              `failed requests in the console: ${failed.length ? failed.join(" | ") : "none"}`);
} catch (error) {
    failures.push(`the page as a release build: ${String(error).split("\n")[0]}`);
}
await browser.close();

for (const line of passed) {
    console.log(`web serve: ${line}`);
}
for (const line of failures) {
    console.error(`web serve: FAILED ${line}`);
}
console.log(`web serve: ${failures.length === 0 ? "passed" : "failed"}`);
process.exit(failures.length === 0 ? 0 : 1);
