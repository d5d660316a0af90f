// Starts the real Studara program for end-to-end tests and drives it through
// WebKitGTK's WebDriver. Meant to run under tests/e2e/run (D-Bus session,
// Xvfb with openbox); the program is $STUDARA_BINARY (default build/studara).
//
//   import { startProgram, createProfile } from './support/program.mjs';
//
//   const program = await startProgram(t);   // t: node:test context, or null
//   program.driver      selenium WebDriver, already on the page (studara://localhost/)
//   program.profile     { root, home, dataHome, cacheHome, dataFolder, cacheFolder }
//                       dataFolder/cacheFolder: the web view profile (…/com.studara.desktop)
//   program.pid         the program's process id
//   await program.windowId()            X window id of the window `main`
//   await program.closeWindow()         Alt+F4 on the window, as a user would
//   await program.waitForExit(ms)       -> { code, stderr } once the process has ended
//   await program.closeAsUser()         closes the window, waits for exit code 0, then stops
//   await program.stop()                ends the session and the process (idempotent)
//
// Options: startProgram(t, { profile, env, args, timeoutMs })
//   profile    a profile from createProfile() to reuse (e.g. across a restart);
//              without it each start gets fresh HOME, XDG_DATA_HOME and XDG_CACHE_HOME
//   env        extra environment variables for the program (a value of undefined removes one)
//   args       command-line arguments for the program (default none)
//   timeoutMs  limit for the start and the first page load (default 45 s)
// With a test context `t`, stop() runs after the test and the fresh profile is
// removed; a profile passed in is left for the test to remove (profile.remove()).
//
// Also exported:
//   createProfile()            -> a fresh profile; profile.remove() deletes it
//   visibleWindows(pid)        -> the visible X windows of the process started and its children
//   runProgram({ profile, env, args, timeoutMs }) -> { code, stderr }: runs the
//                              program without WebDriver (start-up failures)
//   waitFor(check, { timeoutMs, what })  polls until check() is truthy
//
// Time limits are kept on this side: a session request to a program that
// cannot start would otherwise hang. Everything started is ended by process id.

import { spawn, execFile } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { mkdtemp, mkdir, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { Builder, Capabilities } from 'selenium-webdriver';

const execFileAsync = promisify(execFile);
const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../../..');
const IDENTIFIER = 'com.studara.desktop';

export const binary = path.resolve(process.env.STUDARA_BINARY || path.join(repoRoot, 'build/studara'));
export const START_PAGE = 'studara://localhost/';

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function withTimeout(promise, ms, what) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms} ms`)), ms);
  });
  try {
    return await Promise.race([promise, limit]);
  } finally {
    clearTimeout(timer);
  }
}

// Polls `check` until it returns a truthy value or the time is up.
export async function waitFor(check, { timeoutMs = 10000, intervalMs = 100, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what}: not met within ${timeoutMs} ms`);
    await sleep(intervalMs);
  }
}

export async function createProfile() {
  const root = await mkdtemp(path.join(tmpdir(), 'studara-e2e-'));
  const profile = {
    root,
    home: path.join(root, 'home'),
    dataHome: path.join(root, 'data'),
    cacheHome: path.join(root, 'cache'),
    get dataFolder() {
      return path.join(this.dataHome, IDENTIFIER);
    },
    get cacheFolder() {
      return path.join(this.cacheHome, IDENTIFIER);
    },
    // Helper processes of the web view may still be writing for a moment.
    remove: () => rm(root, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 }),
  };
  await mkdir(profile.home, { recursive: true });
  return profile;
}

export function environmentFor(profile, env = {}) {
  const merged = {
    ...process.env,
    HOME: profile.home,
    XDG_DATA_HOME: profile.dataHome,
    XDG_CACHE_HOME: profile.cacheHome,
    XDG_CONFIG_HOME: path.join(profile.root, 'config'),
    STUDARA_AUTOMATION: '1',
    ...env,
  };
  for (const [name, value] of Object.entries(merged)) {
    if (value === undefined) delete merged[name];
  }
  return merged;
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

function killPid(pid, signal = 'SIGKILL') {
  try {
    process.kill(pid, signal);
  } catch {
    // already gone
  }
}

// The process and every process below it (the web view's helpers), deepest first.
export function processTree(pid) {
  let children = [];
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      children.push(...readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').split(' ').filter(Boolean).map(Number));
    }
  } catch {
    children = [];  // gone already
  }
  return [...children.flatMap(processTree), pid];
}

// The visible X windows of a process and of the processes below it: the program's window belongs to a
// child of the process started, which stays behind in the group it was started in.
export async function visibleWindows(pid) {
  const windows = [];
  for (const member of processTree(pid)) {
    try {
      const { stdout } = await execFileAsync('xdotool', ['search', '--onlyvisible', '--pid', String(member)]);
      windows.push(...stdout.trim().split('\n').filter(Boolean));
    } catch {
      // xdotool exits 1 while no window matches
    }
  }
  return windows;
}

async function killTree(pid) {
  const tree = processTree(pid);
  for (const member of tree) killPid(member);
  await waitFor(() => tree.every((member) => !alive(member)), { timeoutMs: 10000, what: 'processes ending' }).catch(
    () => {},
  );
}

async function readIfThere(file) {
  try {
    return await readFile(file, 'utf8');
  } catch {
    return null;
  }
}

async function startDriver(env) {
  const port = await freePort();
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env,
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let driverErrors = '';
  driverProcess.stderr.on('data', (chunk) => {
    driverErrors += chunk;
  });
  const url = `http://127.0.0.1:${port}`;
  await waitFor(
    async () => {
      if (driverProcess.exitCode !== null) throw new Error(`WebKitWebDriver ended: ${driverErrors}`);
      try {
        return (await fetch(`${url}/status`)).ok;
      } catch {
        return false;
      }
    },
    { timeoutMs: 10000, what: 'WebKitWebDriver start' },
  );
  return { driverProcess, url, errors: () => driverErrors };
}

export async function startProgram(t, { profile, env, args = [], timeoutMs = 45000 } = {}) {
  const ownProfile = !profile;
  profile = profile || (await createProfile());
  const state = await mkdtemp(path.join(tmpdir(), 'studara-e2e-state-'));
  const programEnv = environmentFor(profile, { ...env, STUDARA_E2E_STATE: state, STUDARA_BINARY: binary });

  const { driverProcess, url, errors } = await startDriver(programEnv);
  let driver = null;
  let stopped = false;

  const readPid = async () => {
    const text = await readIfThere(path.join(state, 'pid'));
    return text ? Number(text.trim()) : null;
  };

  const program = {
    profile,
    pid: null,
    driver: null,

    async exitCode() {
      const text = await readIfThere(path.join(state, 'exit-code'));
      return text === null ? null : Number(text.trim());
    },

    async stderr() {
      return (await readIfThere(path.join(state, 'stderr'))) || '';
    },

    async windowId() {
      return waitFor(async () => (await visibleWindows(program.pid)).at(-1) || null,
        { timeoutMs: 10000, what: 'the program window' });
    },

    async closeWindow() {
      const window = await program.windowId();
      await execFileAsync('xdotool', ['windowactivate', '--sync', window]);
      await execFileAsync('xdotool', ['key', '--clearmodifiers', 'alt+F4']);
    },

    // Closed as a user closes it, so that the web view writes its storage out; then ended.
    async closeAsUser() {
      await program.closeWindow();
      const { code, stderr } = await program.waitForExit(15000);
      if (code !== 0) throw new Error(`the program ended with ${code} when closed:\n${stderr}`);
      await program.stop();
    },

    async waitForExit(ms = 10000) {
      const code = await waitFor(async () => {
        const value = await program.exitCode();
        return value === null ? null : { value };
      }, { timeoutMs: ms, what: 'program exit' });
      return { code: code.value, stderr: await program.stderr() };
    },

    async stop() {
      if (stopped) return;
      stopped = true;
      if (driver) await withTimeout(driver.quit(), 5000, 'session end').catch(() => {});
      const pid = program.pid ?? (await readPid());
      if (pid) await killTree(pid);
      killPid(driverProcess.pid);
      await rm(state, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });
      if (ownProfile) await profile.remove();
    },
  };
  if (t) t.after(() => program.stop());

  const capabilities = new Capabilities();
  capabilities.set('browserName', 'Studara');
  capabilities.set('webkitgtk:browserOptions', { binary: path.join(here, 'launch-studara'), args });
  try {
    driver = await withTimeout(
      new Builder().usingServer(url).withCapabilities(capabilities).build(),
      timeoutMs,
      'WebDriver session',
    );
    program.driver = driver;
    program.pid = await waitFor(readPid, { timeoutMs: 5000, what: 'program pid' });
    await withTimeout(
      driver.wait(async () => (await driver.executeScript('return document.readyState')) === 'complete', timeoutMs),
      timeoutMs + 1000,
      'first page load',
    );
  } catch (error) {
    const stderr = await program.stderr();
    const driverErrors = errors();
    await program.stop();
    error.message += `\nprogram stderr:\n${stderr}\nWebKitWebDriver stderr:\n${driverErrors}`;
    throw error;
  }
  return program;
}

// Starts the program as a returning user (a fresh profile would be greeted by the
// first-run tour, which covers the page), with the given folders mapped.
export async function startReturningUser(t, { folders = [], ...options } = {}) {
  const program = await startProgram(t, options);
  await program.driver.executeScript(
    "localStorage.setItem('studara_first_visit', 'false');"
    + "if (arguments[0].length) localStorage.setItem('studara_folders', JSON.stringify(arguments[0]));",
    folders,
  );
  await program.driver.navigate().refresh();
  return program;
}

// Runs the program directly, without WebDriver, to see how it ends.
export async function runProgram({ profile, env = {}, args = [], timeoutMs = 20000 } = {}) {
  const ownProfile = !profile;
  profile = profile || (await createProfile());
  const child = spawn(binary, args, { env: environmentFor(profile, env), stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => {
    stderr += chunk;
  });
  try {
    const code = await withTimeout(
      new Promise((resolve) => child.on('exit', (exitCode, signal) => resolve(exitCode ?? signal))),
      timeoutMs,
      'program run',
    );
    return { code, stderr };
  } finally {
    await killTree(child.pid);
    if (ownProfile) await profile.remove();
  }
}
