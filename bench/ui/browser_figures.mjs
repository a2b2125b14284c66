// The UI layer's end-to-end figures in Chromium, against the headless host whose address is the argument:
// the first render of a 1,000-row table page and one keystroke into its filter (event posted until the DOM is
// patched), each the median of its runs.
import { launchBrowser } from "../../e2e/ui/harness.mjs";

const url = process.argv[2];
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  // Time from navigation start until the batch that holds all rows is applied.
  await page.addInitScript(() => {
    document.addEventListener("ui-batch", () => {
      if (window.firstRender === undefined && document.querySelectorAll("#rows tr").length === 1000) {
        window.firstRender = performance.now();
      }
    });
  });
  const renders = [];
  for (let i = 0; i < 5; i++) {
    if (i === 0) await page.goto(url);
    else await page.reload();
    await page.waitForFunction(() => window.firstRender !== undefined);
    renders.push(await page.evaluate(() => window.firstRender));
  }

  const keystrokes = await page.evaluate(async () => {
    const input = document.querySelector("#filter");
    const word = "company";
    const times = [];
    for (let i = 0; i < 50; i++) {
      const patched = new Promise((resolve) => document.addEventListener("ui-batch", resolve, { once: true }));
      input.value = word.slice(0, (i % 7) + 1);
      const start = performance.now();
      input.dispatchEvent(new Event("input", { bubbles: true }));
      await patched;
      times.push(performance.now() - start);
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
    return times;
  });

  console.log(`ui.keystroke_1000_rows.e2e_ms ${median(keystrokes).toFixed(2)} ms`);
  console.log(`ui.initial_render_1000_rows.e2e_ms ${median(renders).toFixed(1)} ms`);
} finally {
  await browser.close();
}
