// A gnome-keyring of its own on the test session's D-Bus, unlocked with an empty password and kept
// in a scratch folder, so that key-store tests never reach a user's keyring. Ended by process id.
import { spawn, execFile } from 'node:child_process';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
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
