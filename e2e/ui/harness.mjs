// Pages of the UI layer's test host, opened in Chromium through the shared browser-test module.
import { launchBrowser, startBuiltProgram } from '../support/test_host.mjs';

// A page of the UI test host opened in a fresh browser; `done()` closes both.
export async function openTestPage(name, initialPath) {
    const host = await startBuiltProgram('platform/ui/ui_test_host', initialPath ? [name, initialPath] : [name]);
    const browser = await launchBrowser();
    const page = await browser.newPage();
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
                document.addEventListener('ui-batch', () => {
                    clearTimeout(timer);
                    timer = setTimeout(resolve, 50);
                });
            }),
    );
}
