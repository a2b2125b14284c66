// The list pages' figures, measured inside the page the same way in every engine; evaluating this file defines
// window.listTiming once. Each figure runs from the action (input event, click) until the frame that shows its
// result has been drawn: the DOM is checked after every edit batch the page applies ("ui-batch"); once it shows
// the result, the next animation frame callback runs just before that frame's style, layout and paint, and a
// message posted from that callback is handled only after them, so the clock is read there.
// "The rows shown" are the record rows (more than one cell: a spacer row of a windowed list has one) that reach
// into the viewport; they "fill the screen" when a record row starts below its bottom edge.
window.listTiming ??= (() => {
    const searchBox = () => document.querySelector('input[placeholder="Start typing to search ..."]');

    const screen = () => {
        const shown = [];
        for (const row of document.querySelector('tbody')?.rows ?? []) {
            if (row.cells.length < 2) continue;
            const box = row.getBoundingClientRect();
            if (box.top >= window.innerHeight) return { shown, full: true };
            if (box.bottom > 0) shown.push(row);
        }
        return { shown, full: false };
    };
    // The screen is full of rows, all of which hold `text`.
    const showing = (text) => () => {
        const { shown, full } = screen();
        return full && shown.every((row) => row.textContent.toLowerCase().includes(text));
    };
    const empty = () => screen().shown.length === 0;

    const afterFrame = (start, resolve) =>
        requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => resolve(performance.now() - start);
            channel.port2.postMessage(null);
        });
    // The milliseconds from `act` until the frame in which `done` first holds after a batch.
    const timed = (act, done) =>
        new Promise((resolve) => {
            const check = () => {
                if (!done()) return;
                document.removeEventListener('ui-batch', check);
                afterFrame(start, resolve);
            };
            document.addEventListener('ui-batch', check);
            const start = performance.now();
            act();
        });
    // Waits, a frame at a time, until `done` holds.
    const settled = (done) =>
        new Promise((resolve) => {
            const poll = () => (done() ? resolve() : requestAnimationFrame(poll));
            poll();
        });
    const type = (text) => () => {
        const box = searchBox();
        box.value = text;
        box.dispatchEvent(new Event('input', { bubbles: true }));
    };
    const emptied = async () => {
        type('zzzz')();
        await settled(empty);
    };

    return {
        ready: () => settled(() => searchBox() !== null),
        // "qz" (1,100 matches) then "qzr" (1,000): the second keystroke.
        async searchKeystroke() {
            await emptied();
            type('qz')();
            await settled(showing('qz'));
            return timed(type('qzr'), showing('qzr'));
        },
        // From an empty list, a letter that every record holds.
        async allRowsKeystroke() {
            await emptied();
            return timed(type('e'), showing('e'));
        },
        // The Edit link of the `at`th row "qzr" finds, until the form holds the job's company; then back to the list.
        async openForm(at) {
            await settled(() => searchBox() !== null);
            type('qzr')();
            await settled(showing('qzr'));
            const row = screen().shown[at];
            const company = row.cells[1].textContent;
            const time = await timed(
                () => row.querySelector('a').click(),
                () => document.querySelector('#JobApplicationForm input')?.value === company,
            );
            [...document.querySelectorAll('#submenu-jobs a')].find((a) => a.textContent === 'Job List').click();
            return time;
        },
    };
})();
