// What the page figures of every bench compute alike.
import { readFileSync } from 'node:fs';

export const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The resident memory of the processes `pids`, together, in MB.
export const residentMb = (pids) =>
    pids.reduce((sum, pid) => {
        const kb = readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+) kB/m);
        return sum + (kb ? Number(kb[1]) / 1024 : 0);
    }, 0);
