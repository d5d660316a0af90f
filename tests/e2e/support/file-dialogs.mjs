// Answers the real GTK file choosers of the program as a user would, through xdotool.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { waitFor, sleep } from './program.mjs';

const run = promisify(execFile);

// The id of the visible window titled exactly `title`, once there is one.
export async function dialogWindow(title) {
  return waitFor(async () => {
    try {
      return (await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`])).stdout.trim().split('\n')[0];
    } catch {
      return null;
    }
  }, { timeoutMs: 15000, what: `the dialog "${title}"` });
}

// Types a path into the GTK file chooser titled `title` and accepts it; `nameField` for a save
// dialog, whose name field takes the whole path.
export async function answerDialog(title, typedPath, { nameField = false } = {}) {
  const found = await dialogWindow(title);
  await run('xdotool', ['windowactivate', '--sync', found]);
  await sleep(300);
  await run('xdotool', ['key', '--clearmodifiers', nameField ? 'ctrl+a' : 'ctrl+l']);
  await sleep(200);
  await run('xdotool', ['type', '--delay', '15', typedPath]);
  await sleep(300);
  // Drop what the entry's completion may have added after the typed text.
  await run('xdotool', ['key', 'Delete']);
  await sleep(200);
  await run('xdotool', ['key', 'Return']);
}

export async function dialogsGone(title) {
  await waitFor(async () => {
    try {
      await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]);
      return false;
    } catch {
      return true;
    }
  }, { timeoutMs: 10000, what: `the dialog "${title}" to close` });
}
