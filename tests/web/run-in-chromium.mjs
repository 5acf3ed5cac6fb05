// Opens a page in headless Chromium and waits until its title says "PASS" or "FAIL ...", then prints the text of its
// element "log" and exits 0 only on "PASS". With "--until TEXT" it waits instead for a console message holding TEXT
// (the game's "[Smoke] done:"), printing the page's console as it goes, and exits 0 once it came. "--gl" gives the
// page WebGL 2 on the software rasteriser. Chromium is driven through its debugging protocol, over a WebSocket spoken
// here by hand (node has no client of its own).
//
//     node tests/web/run-in-chromium.mjs URL [SECONDS] [--gl] [--until TEXT]

import { spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdtempSync, readFileSync, rmSync, existsSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";

const options = process.argv.slice(2);
const flag = (name) => {
    const at = options.indexOf(name);
    return at < 0 ? undefined : options.splice(at, name === "--gl" ? 1 : 2)[1] ?? true;
};
const gl = flag("--gl");
const until = flag("--until");
const [url, seconds = "60"] = options;
const deadline = Date.now() + Number(seconds) * 1000;
const profile = mkdtempSync(join(tmpdir(), "tarvik-chromium-"));
const graphics = gl ? ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"] : ["--disable-gpu"];
const browser = spawn(process.env.CHROMIUM || "chromium", ["--headless", "--no-sandbox", ...graphics,
    "--no-first-run", "--remote-debugging-port=0", `--user-data-dir=${profile}`, "about:blank"],
    { stdio: ["ignore", "ignore", "ignore"] });
let seen = false;
function onEvent(message) {
    if (message.method !== "Runtime.consoleAPICalled") {
        return;
    }
    const text = message.params.args.map((arg) => arg.value ?? arg.description ?? "").join(" ");
    if (until) {
        console.log(text);
        seen = seen || text.includes(until);
    }
}
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Once the verdict is given the browser is ended, and what its sockets do then (a reset) no longer counts.
let finishing = false;
function finish(code, text) {
    if (finishing) {
        return;
    }
    finishing = true;
    if (text) {
        console.log(text);
    }
    browser.once("exit", () => {
        // The browser's last helper processes may still be writing to its profile: a profile left behind is said, and
        // the verdict stands.
        try {
            rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
        } catch (error) {
            console.warn(`the browser's profile ${profile} is left behind: ${error.message}`);
        }
        process.exit(code);
    });
    browser.kill();
}

async function debuggingPort() {
    const file = join(profile, "DevToolsActivePort");
    while (Date.now() < deadline) {
        if (existsSync(file)) {
            const port = readFileSync(file, "utf8").split("\n")[0];
            if (port) {
                return Number(port);
            }
        }
        await sleep(100);
    }
    finish(2, "chromium did not start");
}

function getJson(port, path) {
    return new Promise((done, fail) => {
        request({ host: "127.0.0.1", port, path, method: "PUT" }, (answer) => {
            let body = "";
            answer.on("data", (piece) => { body += piece; });
            answer.on("end", () => done(JSON.parse(body)));
        }).on("error", fail).end();
    });
}

// A WebSocket client of the smallest kind: masked text frames out, whole text frames in.
function connect(address) {
    const target = new URL(address);
    return new Promise((done, fail) => {
        const key = randomBytes(16).toString("base64");
        request({ host: target.hostname, port: target.port, path: target.pathname, headers: {
            Connection: "Upgrade", Upgrade: "websocket", "Sec-WebSocket-Version": "13", "Sec-WebSocket-Key": key } })
            .on("upgrade", (answer, socket) => {
                socket.on("error", (error) => finish(1, `the browser's debugging socket failed: ${error.message}`));
                let buffered = Buffer.alloc(0);
                const waiting = new Map();
                let next = 1;
                socket.on("data", (piece) => {
                    buffered = Buffer.concat([buffered, piece]);
                    for (;;) {
                        if (buffered.length < 2) {
                            return;
                        }
                        let length = buffered[1] & 0x7f;
                        let at = 2;
                        if (length === 126) {
                            length = buffered.readUInt16BE(2);
                            at = 4;
                        } else if (length === 127) {
                            length = Number(buffered.readBigUInt64BE(2));
                            at = 10;
                        }
                        if (buffered.length < at + length) {
                            return;
                        }
                        const message = JSON.parse(buffered.subarray(at, at + length).toString("utf8"));
                        buffered = buffered.subarray(at + length);
                        if (message.id && waiting.has(message.id)) {
                            waiting.get(message.id)(message);
                            waiting.delete(message.id);
                        } else if (!message.id) {
                            onEvent(message);
                        }
                    }
                });
                const send = (method, params = {}) => new Promise((answered) => {
                    const id = next++;
                    waiting.set(id, answered);
                    const payload = Buffer.from(JSON.stringify({ id, method, params }));
                    const mask = randomBytes(4);
                    const head = payload.length < 126 ? Buffer.from([0x81, 0x80 | payload.length])
                        : Buffer.from([0x81, 0x80 | 126, payload.length >> 8, payload.length & 0xff]);
                    const masked = Buffer.from(payload.map((byte, i) => byte ^ mask[i % 4]));
                    socket.write(Buffer.concat([head, mask, masked]));
                });
                done(send);
            })
            .on("error", fail).end();
    });
}

const port = await debuggingPort();
const page = await getJson(port, "/json/new?about:blank");
const send = await connect(page.webSocketDebuggerUrl);
const evaluate = async (expression) => (await send("Runtime.evaluate", { expression, returnByValue: true }))
    .result?.result?.value;
await send("Runtime.enable");
await send("Page.navigate", { url });
while (!finishing && Date.now() < deadline) {
    if (until) {
        if (seen) {
            finish(0, "");
        }
        await sleep(250);
        continue;
    }
    const title = await evaluate("document.title");
    if (typeof title === "string" && (title === "PASS" || title.startsWith("FAIL"))) {
        const log = await evaluate("(document.getElementById('log') || document.body).innerText");
        finish(title === "PASS" ? 0 : 1, `${log}\n${title}`);
    }
    await sleep(250);
}
if (!finishing) {
    finish(1, `${until ? "" : await evaluate("(document.getElementById('log') || document.body).innerText")}\ntimed out`);
}
