// The job pages' figures, measured inside the page the same way in every engine; evaluating this file defines
// window.pageTiming once. Each figure runs from the action (input event, click) until the frame that shows its
// result has been drawn: the DOM is checked after every edit batch the page applies ("ui-batch"); once it shows
// the result, the next animation frame callback runs just before that frame's style, layout and paint, and a
// timer set from that callback runs only after them, so the clock is read there. (Not a MessageChannel: WebKitGTK
// carries its messages through another process, which adds tens of milliseconds on a busy machine.)
// "The rows shown" are the record rows (with cells: a spacer row of a windowed list has none) that reach into the
// viewport; they "fill the screen" when a record row starts below its bottom edge. A list holds only the rows near
// the screen, so what is shown is read, never what the whole list holds.
window.pageTiming ??= (() => {
    const searchBox = () => document.querySelector('input[placeholder="Start typing to search ..."]');
    const form = () => document.querySelector('#JobApplicationForm');
    const link = (text) => [...document.querySelectorAll('a')].find((a) => a.textContent === text);
    const toastText = () => document.querySelector('.toast-container')?.textContent ?? '';

    const screen = () => {
        const shown = [];
        for (const row of document.querySelector('tbody')?.rows ?? []) {
            if (row.cells.length === 0) continue;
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
            setTimeout(() => resolve(performance.now() - start));
        });
    // The milliseconds from `act` until the frame in which `done` first holds after a batch. `done` must not hold
    // before `act`, or an unrelated batch would end the figure early.
    const timed = (act, done) => {
        if (done()) throw new Error('the result is shown before the action');
        return new Promise((resolve) => {
            const check = () => {
                if (!done()) return;
                document.removeEventListener('ui-batch', check);
                afterFrame(start, resolve);
            };
            document.addEventListener('ui-batch', check);
            const start = performance.now();
            act();
        });
    };
    // Waits, a frame at a time, until `done` holds.
    const settled = (done) =>
        new Promise((resolve) => {
            const poll = () => (done() ? resolve() : requestAnimationFrame(poll));
            poll();
        });
    const write = (box, text, event) => {
        box.value = text;
        box.dispatchEvent(new Event(event, { bubbles: true }));
    };
    const type = (text) => () => write(searchBox(), text, 'input');
    const listShown = () => settled(() => searchBox() !== null);
    const emptied = async () => {
        type('zzzz')();
        await settled(empty);
    };

    return {
        ready: listShown,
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
        // The list showing every record: a letter that every record holds.
        async showAll() {
            type('e')();
            await settled(showing('e'));
        },
        // The list of every record read whole and drawn at its top, which the caller scrolled to.
        async endKeyReady() {
            await this.showAll();
            const list = document.querySelector('tbody');
            // The whole list read: its height stands still for half a second.
            for (let height = -1; height !== list.getBoundingClientRect().height; ) {
                height = list.getBoundingClientRect().height;
                await new Promise((resolve) => setTimeout(resolve, 500));
            }
            await settled(() => list.rows[0]?.cells.length > 0 && list.rows[0].getBoundingClientRect().bottom > 0);
        },
        // End pressed with the list of every record at its top, until its last row is drawn in view.
        async endKey() {
            // From the top, which the last round left (the screen is full of rows only there).
            const scroller = document.querySelector('#main-content');
            scroller.scrollTop = 0;
            await this.endKeyReady();
            const list = document.querySelector('tbody');
            list.focus({ preventScroll: true });
            const lastShown = () => {
                const last = list.lastElementChild;
                if (!last || last.cells.length === 0) return false;
                const box = last.getBoundingClientRect();
                const view = scroller.getBoundingClientRect();
                return box.bottom > view.top && box.top < view.top + scroller.clientHeight;
            };
            return timed(
                () => list.dispatchEvent(new KeyboardEvent('keydown', { key: 'End', bubbles: true })),
                lastShown,
            );
        },
        // A held key, before its presses: the list of every record at its top with nothing focused (a key then
        // goes to the list), watched from now on. `moved` is when it last moved: a scroll, or a batch that changed
        // it; `presses` counts the keys that reached it.
        async heldKeyReady(key) {
            document.querySelector('#main-content').scrollTop = 0;
            await this.endKeyReady();
            document.activeElement?.blur();
            this.held = { moved: Date.now(), presses: 0 };
            if (this.watching) return;
            this.watching = true;
            const moved = () => (this.held.moved = Date.now());
            document.addEventListener('scroll', moved, true);
            document.addEventListener('ui-batch', moved);
            document.addEventListener('keydown', (event) => event.key === key && (this.held.presses += 1), true);
        },
        // Once the list has stood still for a second: when it last moved (Date.now()), the keys it heard and where
        // it rests.
        async heldKeyRest() {
            while (Date.now() - this.held.moved < 1000) await new Promise((resolve) => setTimeout(resolve, 100));
            return { ...this.held, top: document.querySelector('#main-content').scrollTop };
        },
        // The Edit link of a row "qzr" finds (the `round`th on screen), until the form holds the job's company;
        // then back to the list, whose search box is there for the next figure.
        async openForm(round) {
            type('qzr')();
            await settled(showing('qzr'));
            const { shown } = screen();
            const row = shown[round % shown.length];
            const company = row.cells[1].textContent;
            const time = await timed(
                () => row.querySelector('a').click(),
                () => form()?.querySelector('input').value === company,
            );
            link('Job List').click();
            await listShown();
            return time;
        },
        // A click on Save Job in the Add Job form, filled with a new company a moment before, until the toast says
        // it was saved.
        async saveForm(round) {
            if (!form()) {
                link('Add Job').click();
                await settled(() => form() !== null);
            }
            const [company, title] = form().querySelectorAll('input.form-control');
            write(company, `Bench Company ${round}`, 'change');
            write(title, 'Engineer', 'change');
            // A user presses Save some time after typing: the fields' own trips to the program end before it.
            await new Promise((resolve) => setTimeout(resolve, 100));
            const saved = () => /successfuly saved/.test(toastText());
            // A click with the pointer moves the focus to the button, in the program's engine, before the click.
            const save = [...form().querySelectorAll('button')].find((b) => b.textContent === 'Save Job');
            const time = await timed(() => {
                save.focus();
                save.click();
            }, saved);
            // A key in the form hides the toast before the next round.
            company.dispatchEvent(new KeyboardEvent('keydown', { key: 'Shift', bubbles: true }));
            await settled(() => !saved());
            return time;
        },
    };
})();
