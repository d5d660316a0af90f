// Time from the program's process start to the page's load event, over
// several runs, each with a fresh profile. Run under bench/run.
//   node bench/startup.mjs [runs]
import { readFileSync } from 'node:fs';
import { startProgram } from '../tests/e2e/support/program.mjs';

const runs = Number(process.argv[2] || 7);
const CLOCK_TICKS = 100;  // USER_HZ on Linux

// The process's start, in milliseconds since the epoch.
function processStart(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  const startSecondsAfterBoot = Number(fields[19]) / CLOCK_TICKS;
  const uptime = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
  return Date.now() - (uptime - startSecondsAfterBoot) * 1000;
}

const times = [];
for (let run = 0; run < runs; run += 1) {
  const program = await startProgram(null);
  try {
    const started = processStart(program.pid);
    const loaded = await program.driver.executeScript(
      'const [n] = performance.getEntriesByType("navigation"); return performance.timeOrigin + n.loadEventStart;',
    );
    times.push(loaded - started);
    console.log(`run ${run + 1}: ${(loaded - started).toFixed(0)} ms`);
  } finally {
    await program.stop();
  }
}
times.sort((a, b) => a - b);
console.log(`start to load event: median ${times[Math.floor(times.length / 2)].toFixed(0)} ms ` +
  `(min ${times[0].toFixed(0)}, max ${times.at(-1).toFixed(0)}, ${runs} runs)`);
