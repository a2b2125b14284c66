// Starts the test host and Debian's Chromium, headless, reaching nothing but 127.0.0.1.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import readline from "node:readline";
import { chromium } from "playwright-core";

const buildDir = process.env.QM_BUILD_DIR ?? path.resolve("build/sanitize");

export async function launchBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), "ui-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
    ],
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Starts `program` (a path below the build folder) with `args`; resolves once it printed its page address.
export async function startHost(program, args = []) {
  const child = spawn(path.join(buildDir, program), args, { stdio: ["ignore", "pipe", "pipe"] });
  const stderr = [];
  child.stderr.setEncoding("utf8");
  child.stderr.on("data", (chunk) => stderr.push(chunk));
  const lines = readline.createInterface({ input: child.stdout });
  const url = await new Promise((resolve, reject) => {
    lines.once("line", resolve);
    child.once("exit", (code) => reject(new Error(`host exited with ${code}: ${stderr.join("")}`)));
  });
  return {
    url,
    stderr: () => stderr.join(""),
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      await exited;
    },
  };
}

// A page of the UI test host opened in a fresh browser; `done()` closes both.
export async function openTestPage(name, initialPath) {
  const host = await startHost("platform/ui/ui_test_host", initialPath ? [name, initialPath] : [name]);
  const browser = await launchBrowser();
  const page = await browser.context.newPage();
  await page.goto(host.url);
  return {
    page,
    host,
    async done() {
      await browser.close();
      await host.stop();
    },
  };
}

// Resolves after the page applied a batch that answers the page's latest event.
export function settled(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        let timer = setTimeout(resolve, 150);
        document.addEventListener("ui-batch", () => {
          clearTimeout(timer);
          timer = setTimeout(resolve, 50);
        });
      }),
  );
}
