// Plays the browser build in headless Chromium as a player would on a phone: tap to play, drag
// the floating joystick with a finger into the pit, dig until the stage advances, reload and
// find the stage kept; then checks a screenshot by its colours and measures frame times,
// finishes a stand and watches its visitor walk on the navigation floor, and moves the game to
// a second device through the settings panel's save download and upload. First it runs the
// engine's navigation tests in a page of their own (TESTS_DIR, built beside SITE_DIR), against
// the navigation library's WebAssembly build.
// usage: node play.mjs SITE_DIR OUT_DIR [SAVE_TOOL]
// SAVE_TOOL, the native bonepit-save, reads the page's save file to show it is the native format.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

const [site, out, saveTool] = process.argv.slice(2);
const kMeasureSeconds = 20; // of digging, for the frame times
const here = dirname(fileURLToPath(import.meta.url));
const W = 540, H = 960; // CSS pixels; the game's canvas is 720×1280 reference units
const toCss = (x, y) => [(x * W) / 720, (y * H) / 1280];

function which(name) {
    try {
        return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
        return '';
    }
}

function serve(dir) {
    const server = spawn(process.execPath, [join(here, '../../scripts/serve-web.mjs'), dir, '0']);
    return new Promise((resolve, reject) => {
        server.stdout.on('data', (d) => {
            const m = /serving (\S+)/.exec(String(d));
            if (m) resolve({ server, url: m[1] });
        });
        server.on('exit', (code) => reject(new Error(`server exited with ${code}`)));
    });
}

const browserPath = which('chromium') || which('chromium-browser');
if (!browserPath) {
    console.log('SKIP: no chromium on PATH');
    process.exit(77);
}
mkdirSync(out, { recursive: true });
const profile = mkdtempSync(join(tmpdir(), 'bonepit-chromium-'));
const { server, url } = await serve(site);
const browser = await puppeteer.launch({
    executablePath: browserPath,
    headless: true,
    userDataDir: profile,
    args: [
        '--enable-unsafe-swiftshader', // WebGL2 in software
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--no-first-run',
        ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
    ],
});
const logs = [];
let failed = 0, passed = 0;
async function step(name, body) {
    const started = Date.now();
    try {
        await body();
        ++passed;
        console.log(`ok - ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
        ++failed;
        console.log(`not ok - ${name}: ${e.message}`);
        throw e;
    }
}

// The phone the game is played on; the helpers below act on it. Another device takes its place
// when the game moves there.
async function phone(context) {
    const p = await context.newPage();
    p.on('console', (m) => logs.push(m.text()));
    p.on('pageerror', (e) => logs.push('page error: ' + e.message));
    await p.setViewport({ width: W, height: H, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    return p;
}
let page = await phone(browser.defaultBrowserContext());

const state = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._bonepit_state_json())));
async function until(what, done, seconds) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
        const s = await state();
        if (done(s)) return s;
        if (Date.now() > end) throw new Error(`${what}: not within ${seconds} s; state ${JSON.stringify(s).slice(0, 400)}`);
        await new Promise((r) => setTimeout(r, 100));
    }
}
async function load() {
    await page.goto(url, { waitUntil: 'load' });
    return started();
}
async function started() {
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun &&
                                     Module._bonepit_state_json, { timeout: 60000 });
    return until('the game scene', (s) => s.scene === 1 || s.activeScene === 1 || s.isGame !== undefined, 30);
}

// The save file as the page keeps it in memory, and as IndexedDB holds it.
const saveBytes = () => page.evaluate(() => Array.from(FS.readFile('/data/save.data')));
const keptBytes = () => page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/save.data');
        get.onsuccess = () => {
            const c = get.result && get.result.contents; // kept as a signed view: read its bytes
            resolve(c ? Array.from(new Uint8Array(c.buffer, c.byteOffset, c.byteLength)) : null);
            open.result.close();
        };
        get.onerror = () => reject(get.error);
    };
}));
const hasSave = () => page.evaluate(() => FS.analyzePath('/data/save.data').exists);
const normalStage = (s) => s.workplaces.find((w) => w.island === 'normal').stage;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A finger held on the floating joystick: steer(dx, dz) points it along the ground.
const stickCentre = [360, 1000], stickReach = 100;
const stick = {
    async press() { await page.touchscreen.touchStart(...toCss(...stickCentre)); },
    async steer(dx, dz) {
        const len = Math.hypot(dx, dz) || 1;
        await page.touchscreen.touchMove(...toCss(stickCentre[0] + (dx / len) * stickReach,
                                                  stickCentre[1] - (dz / len) * stickReach));
    },
    async lift() { await page.touchscreen.touchEnd(); },
};

// Frame intervals from requestAnimationFrame inside the page, and the game's own frame cost.
const startFrameTimes = () => page.evaluate(() => {
    window.frameTimes = { intervals: [], costs: [] };
    let last = performance.now();
    const tick = (now) => {
        window.frameTimes.intervals.push(now - last);
        window.frameTimes.costs.push(Module._bonepit_frame_cost_ms());
        last = now;
        if (!window.frameTimes.stop) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
});
const stopFrameTimes = () => page.evaluate(() => { window.frameTimes.stop = true; return window.frameTimes; });
const summary = (values) => {
    const v = [...values].sort((a, b) => a - b);
    const at = (q) => v[Math.min(v.length - 1, Math.round(q * (v.length - 1)))];
    return { frames: v.length, medianMs: +at(0.5).toFixed(2), p99Ms: +at(0.99).toFixed(2), maxMs: +v[v.length - 1].toFixed(2) };
};

// The settings panel, in reference units: its button at the top right, and on its card the
// save's export and import buttons.
const settingsButton = [658, 62], exportButton = [242, 686], importButton = [478, 686];
async function openSettings() {
    await page.touchscreen.tap(...toCss(...settingsButton));
    await until('the settings panel', (s) => s.ui.panels.includes('settings'), 5);
    await sleep(800); // its card pops up
}
async function chooseForImport(file) {
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }),
                                         page.touchscreen.tap(...toCss(...importButton))]);
    await chooser.accept([file]);
}

const Orange = (r, g, b) => r > 190 && g > 80 && g < 170 && b < 70;
const Brick = (r, g, b) => r > 100 && r < 235 && g > 60 && g < 175 && b > 20 && b < 115 && r > g + 20 && g > b + 15;
const Grass = (r, g, b) => g > 140 && g > r + 30 && g > b + 60;

try {
    await step('the navigation tests pass in the browser', async () => {
        const tests = await serve(join(site, '..', 'tests'));
        const testPage = await browser.newPage();
        const output = [];
        testPage.on('console', (m) => output.push(m.text()));
        testPage.on('pageerror', (e) => output.push('page error: ' + e.message));
        try {
            await testPage.goto(tests.url, { waitUntil: 'load' });
            await testPage.waitForFunction(() => typeof Module !== 'undefined' && Module.testsResult !== undefined,
                                           { timeout: 60000 });
            const result = await testPage.evaluate(() => Module.testsResult);
            const text = output.join('\n');
            assert.equal(result, 0, text);
            // The walks themselves ran: an agent reached its destination round the exhibit.
            assert.match(text, /\[ {7}OK \] Navigation\.WalksAroundWhatStandsOnTheFloorToItsDestination/, text);
            assert.match(text, /\[ {2}PASSED {2}\] [1-9]\d* tests?/, text);
        } finally {
            await testPage.close();
            tests.server.kill();
        }
    });

    await step('loads the page and taps to play', async () => {
        await load();
        await until('the game scene', (s) => s.scene === 1, 30);
        await sleep(1500); // the scene's fade clears
        await page.touchscreen.tap(...toCss(360, 900));
        const s = await until('the game starts', (s) => s.isGame && s.player, 10);
        assert.equal(normalStage(s), 0, 'a fresh game starts at stage 0');
    });

    await step('drags the joystick with a finger into the pit', async () => {
        await stick.press();
        await stick.steer(0, 1);
        await until('the first brick', (s) => s.player.totalDig > 0 && s.player.status === 'Workplace', 20);
    });

    let frames, reached;
    await step('digs until the stage advances', async () => {
        await startFrameTimes();
        const started = Date.now();
        // Sweep the brick field row by row, as the headless scenario does.
        const targets = [];
        for (let row = 0; row < 5; ++row) {
            const z = -2.4 + 1.2 * row, x = row % 2 ? 3 : -3;
            targets.push([x, z], [-x, z]);
        }
        let next = 0, s;
        const deadline = Date.now() + 120000;
        for (;;) {
            s = await state();
            // Past the first layer, on for the rest of the measured time.
            if (normalStage(s) > 0 && frames) break;
            assert.ok(Date.now() < deadline, 'the layer is not dug within 120 s: ' + JSON.stringify(s.workplaces));
            if (!frames && Date.now() - started >= kMeasureSeconds * 1000) frames = await stopFrameTimes();
            const [x, , z] = s.player.position;
            let [tx, tz] = targets[next % targets.length];
            if (Math.hypot(tx - x, tz - z) < 0.3) [tx, tz] = targets[++next % targets.length];
            await stick.steer(tx - x, tz - z);
            await sleep(50);
        }
        await stick.lift();
        if (!frames) frames = await stopFrameTimes();
        // Standing still it goes on digging the bricks it touches, which can finish the layer:
        // the stage counts once the digging has stopped.
        const still = Date.now() + 15000;
        for (let dug = -1; s.player.totalDig !== dug; s = await state()) {
            assert.ok(Date.now() < still, 'still digging 15 s after the stick was lifted');
            dug = s.player.totalDig;
            await sleep(1500);
        }
        reached = normalStage(s);
        console.log(`dug to stage ${reached} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
    });

    await step('the save reaches IndexedDB within 2 s', async () => {
        await sleep(1000); // bones still in the air land; their saves follow
        const end = Date.now() + 2000;
        for (;;) {
            const [inMemory, kept] = [await saveBytes(), await keptBytes()];
            if (kept && kept.length === inMemory.length && kept.every((b, i) => b === inMemory[i])) {
                writeFileSync(join(out, 'web-save.data'), Buffer.from(kept));
                break;
            }
            assert.ok(Date.now() < end, 'IndexedDB still holds an older save after 2 s');
            await sleep(100);
        }
    });

    if (saveTool) await step('the native save tool reads the page\'s save', async () => {
        const json = JSON.parse(execFileSync(saveTool, ['dump', join(out, 'web-save.data')]).toString());
        const text = JSON.stringify(json);
        assert.match(text, new RegExp(`"normal":\\s*${reached}\\b`), `stage ${reached} in ${text.slice(0, 300)}`);
    });

    await step('reloads with the stage restored', async () => {
        await page.reload({ waitUntil: 'load' });
        await load();
        await until('the game scene', (s) => s.scene === 1 && s.workplaces, 30);
        await sleep(1000);
        const s = await state();
        assert.equal(normalStage(s), reached, 'console: ' + JSON.stringify(s.console).slice(0, 1500));
    });

    await step('the screenshot shows the island, the player and the bricks', async () => {
        await sleep(1500);
        await page.touchscreen.tap(...toCss(360, 900));
        await stick.press();
        await stick.steer(0, 1);
        await sleep(1500); // walks north to the pit's edge
        await stick.lift();
        await sleep(500);
        const file = join(out, 'web-pit.png');
        await page.screenshot({ path: file });
        const png = PNG.sync.read(readFileSync(file));
        assert.equal(png.width, W);
        assert.equal(png.height, H);
        const count = (match) => {
            let n = 0;
            for (let i = 0; i < png.data.length; i += 4) n += match(png.data[i], png.data[i + 1], png.data[i + 2]) ? 1 : 0;
            return n;
        };
        const colours = new Set();
        for (let i = 0; i < png.data.length; i += 4) colours.add((png.data[i] << 16) | (png.data[i + 1] << 8) | png.data[i + 2]);
        const pixels = W * H;
        assert.ok(colours.size > 200, `not blank or flat: ${colours.size} colours`);
        assert.ok(count(Orange) > 40, 'the player');
        assert.ok(count(Brick) > pixels / 50, 'the bricks');
        assert.ok(count(Grass) > pixels / 10, 'the ground');
    });

    await step('a finished stand brings a visitor who walks into the museum', async () => {
        // The developer key (twenty bones of each kind a press) until the bag holds what Fish needs.
        const need = (s) => s.receivers.find((r) => r.name === 'Fish').need.Bones;
        for (let s = await state(); s.bones.bone1 < need(s); s = await state()) {
            const had = s.bones.bone1;
            await page.keyboard.press('b');
            await until('the bones', (t) => t.bones.bone1 > had, 5);
        }
        // Round the pit and the museum's front wall, in at the door, to the Fish stand's zone.
        await stick.press();
        for (const [tx, tz] of [[-5, -5], [-5, 5.2], [0, 5.2], [0, 8.3], [-5.6, 9.25]]) {
            const end = Date.now() + 15000;
            for (;;) {
                const [x, , z] = (await state()).player.position;
                if (Math.hypot(tx - x, tz - z) < 0.3) break;
                assert.ok(Date.now() < end, `the player does not reach (${tx}, ${tz}) from (${x}, ${z})`);
                await stick.steer(tx - x, tz - z);
                await sleep(50);
            }
        }
        await stick.lift();
        const visitor = (s) => s.visitors[0];
        let s = await until('the visitor walking', (s) => visitor(s).state === 'walking', 20);
        const from = visitor(s).position;
        await sleep(2000);
        s = await state();
        const to = visitor(s).position;
        const moved = Math.hypot(to[0] - from[0], to[2] - from[2]);
        assert.ok(moved > 1, `the visitor moved ${moved.toFixed(2)} m in 2 s, from ${from} to ${to}`);
        const complaints = s.console.filter((e) => e.level !== 'info' && /navigation|floor/i.test(e.text));
        assert.deepEqual(complaints, [], 'navigation warnings on the page');
    });

    let exported;
    const exportedFile = join(out, 'downloads', 'save.data');
    await step('the settings panel exports the save as a download of its bytes', async () => {
        rmSync(dirname(exportedFile), { recursive: true, force: true });
        mkdirSync(dirname(exportedFile), { recursive: true });
        const cdp = await browser.target().createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dirname(exportedFile) });
        await openSettings();
        await page.screenshot({ path: join(out, 'web-settings.png') });
        await page.touchscreen.tap(...toCss(...exportButton));
        const end = Date.now() + 10000;
        while (!existsSync(exportedFile)) {
            assert.ok(Date.now() < end, 'no save.data downloaded within 10 s');
            await sleep(100);
        }
        exported = readFileSync(exportedFile);
        assert.deepEqual([...exported], await saveBytes(), 'the download is save.data byte for byte');
        if (saveTool) {
            const json = JSON.stringify(JSON.parse(execFileSync(saveTool, ['dump', exportedFile]).toString()));
            assert.match(json, new RegExp(`"normal":\\s*${reached}\\b`), json.slice(0, 300));
        }
    });

    await step('another device refuses a file that is not a save and keeps its game', async () => {
        page = await phone(await browser.createBrowserContext()); // storage of its own
        await load();
        await until('the game scene', (s) => s.scene === 1 && s.workplaces, 30);
        await sleep(1500);
        assert.equal(normalStage(await state()), 0, 'a new device starts a new game');
        const before = (await hasSave()) ? await saveBytes() : null;
        const cut = join(out, 'save-cut-short.data');
        writeFileSync(cut, exported.subarray(0, exported.length >> 1));
        await openSettings();
        await chooseForImport(cut);
        const s = await until('the refusal', (s) => s.saveTransfer && s.saveTransfer.message, 5);
        assert.equal(s.saveTransfer.message, 'THAT FILE IS NOT A SAVE');
        assert.ok(s.console.some((e) => e.level === 'error' && e.text.startsWith('Not a save file (')),
                  JSON.stringify(s.console.slice(-5)));
        assert.equal(normalStage(s), 0);
        assert.deepEqual((await hasSave()) ? await saveBytes() : null, before, 'its save is untouched');
    });

    await step('the exported save imported there restores the stage', async () => {
        const restarted = page.waitForNavigation({ waitUntil: 'load', timeout: 20000 });
        await chooseForImport(exportedFile);
        await restarted; // the page starts again from the imported save, as IndexedDB keeps it
        await started();
        // The workplaces restore their stages as the scene starts, a frame or two after it is built.
        await until('the imported stage', (s) => s.scene === 1 && s.workplaces && normalStage(s) === reached, 30);
    });

    const report = { intervals: summary(frames.intervals), costs: summary(frames.costs) };
    writeFileSync(join(out, 'web-frames.json'), JSON.stringify(report, null, 1) + '\n');
    console.log('frame interval (requestAnimationFrame): ' + JSON.stringify(report.intervals));
    console.log('game frame cost: ' + JSON.stringify(report.costs));
} catch {
    // reported by its step
} finally {
    await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
    if (failed) console.log('page console:\n' + logs.filter((l) => !l.includes('GPU stall')).slice(-40).join('\n'));
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
