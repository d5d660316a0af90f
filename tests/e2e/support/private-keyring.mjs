// A Secret Service of its own on the test session's D-Bus, so that key-store tests never reach a
// user's keyring: a gnome-keyring unlocked with an empty password and kept in a scratch folder, or a
// stand-in whose prompts never complete. Each is ended by process id.
import { spawn, execFile } from 'node:child_process';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { waitFor } from './program.mjs';

const run = promisify(execFile);

async function secretServiceOwner() {
  try {
    const { stdout } = await run('dbus-send', ['--session', '--print-reply=literal', '--dest=org.freedesktop.DBus',
      '/org/freedesktop/DBus', 'org.freedesktop.DBus.GetConnectionUnixProcessID', 'string:org.freedesktop.secrets']);
    return Number(stdout.trim().split(/\s+/).at(-1));
  } catch {
    return null;
  }
}

export async function startPrivateKeyring(t) {
  const root = await mkdtemp(path.join(tmpdir(), 'studara-keyring-'));
  const runtime = path.join(root, 'runtime');
  await mkdir(runtime, { mode: 0o700 });
  const daemon = spawn('gnome-keyring-daemon', ['--replace', '--foreground', '--unlock', '--components=secrets'], {
    env: { ...process.env, HOME: root, XDG_DATA_HOME: path.join(root, 'data'), XDG_RUNTIME_DIR: runtime },
    stdio: ['pipe', 'ignore', 'ignore'],
  });
  // One newline is the (empty) password.
  daemon.stdin.end('\n');
  t.after(async () => {
    daemon.kill('SIGTERM');
    await rm(root, { recursive: true, force: true });
  });
  await waitFor(async () => (await secretServiceOwner()) === daemon.pid, { timeoutMs: 10000, what: 'the private keyring' });
}

// A Secret Service whose prompts answer Prompt and Dismiss but never send Completed, as when the
// prompter went away; it holds no items. `calls` lists the names of the calls it has received.
export async function startStuckPromptService(t) {
  const script = fileURLToPath(new URL('./stuck-prompt-secret-service.py', import.meta.url));
  const service = spawn(script, [], { stdio: ['ignore', 'pipe', 'ignore'] });
  const lines = [];
  createInterface({ input: service.stdout }).on('line', (line) => lines.push(line));
  t.after(() => service.kill('SIGTERM'));
  await waitFor(async () => lines.includes('ready') && (await secretServiceOwner()) === service.pid,
    { timeoutMs: 10000, what: 'the stand-in Secret Service' });
  return { get calls() { return lines.slice(lines.indexOf('ready') + 1); } };
}
