// The page side of the UI layer: applies edit batches from the program, runs evals, and posts events and eval
// results back in order. It builds every node with the DOM API, so text stays text. The page's policy runs only
// scripts that carry `nonce`: this one, and the inline scripts it builds for the UI, which it signs. With a
// `token` the page talks to the loopback HTTP channel, without one through the web view's message handlers.
function uiPage(token, nonce) {
    'use strict';
    const SVG = 'http://www.w3.org/2000/svg';
    const nodes = new Map();
    const lastEvent = new WeakMap(); // element -> sequence of the newest event it raised
    const ours = []; // head nodes we added, cleared when the tree is sent again
    const watched = new Set(); // elements listening for "viewport"
    let viewportQueued = false;
    let applied = 0; // the number of the newest edit batch applied
    let sequence = 0;
    let queue = [];
    let posting = false;
    const lostAfterFailures = 3; // failed posts in a row before the page says it lost the program
    let lostNotice = null;
    let replaced = false; // a newer load of the page took over from this one

    // Over HTTP, what a click starts (a submit, a checkbox's change) is raised later in the same task, so a click's
    // post waits for the task's end and they travel together instead of waiting for each other's answer. Anything
    // else goes at once: a task queued behind the page's next frame would hold a keystroke for that frame's layout
    // and paint. The window's channel takes every post at once, in order, without waiting for an answer.
    const afterTask = new MessageChannel();
    afterTask.port1.onmessage = () => send();

    function post(message) {
        if (replaced) return;
        queue.push(message);
        if (posting) return;
        posting = true;
        const click = message[0] === 'e' && message[3] === 'click';
        if (channel.inOrder || !click) send();
        else afterTask.port2.postMessage(null);
    }

    // One post at a time keeps the order; what queued meanwhile goes in the next one. A post that fails goes again,
    // ahead of what queued since (the program ignores events it already had); while none gets through the page
    // says that it lost the program.
    async function send() {
        let failures = 0;
        while (queue.length) {
            const messages = queue;
            queue = [];
            try {
                await channel.post(JSON.stringify(messages));
                failures = 0;
                showLost(false);
            } catch (error) {
                if (error === replacedError) return endReplaced();
                queue = messages.concat(queue);
                failures += 1;
                if (failures === lostAfterFailures) {
                    console.error('ui: the program does not answer', error);
                    showLost(true);
                }
                await new Promise((resolve) => setTimeout(resolve, Math.min(25 * 2 ** failures, 2000)));
            }
        }
        posting = false;
    }

    // A newer load of the page took over: this one says so and takes no more input, as nothing it sends is handled.
    const replacedError = new Error('a newer load of the page took over');
    function endReplaced() {
        replaced = true;
        queue = [];
        if (channel.close) channel.close();
        showLost(true);
        lostNotice.textContent = 'This page is no longer connected to the program: it was opened again elsewhere.';
        document.body.inert = true;
    }

    // Outside the body, which belongs to the program's tree.
    function showLost(lost) {
        if (!lost) {
            if (lostNotice) lostNotice.remove();
            lostNotice = null;
            return;
        }
        if (lostNotice) return;
        lostNotice = document.createElement('div');
        lostNotice.id = 'ui-lost-program';
        lostNotice.setAttribute('role', 'alert');
        // Over the page, but every click goes through to it: what the user does is kept and sent later.
        lostNotice.style.cssText =
            'position:fixed;top:0;left:0;right:0;z-index:2147483647;padding:8px;pointer-events:none;' +
            'background:#b00020;color:#fff;font:14px sans-serif;text-align:center';
        lostNotice.textContent =
            'Lost the connection to the program. What you do here is kept and sent when it answers again.';
        document.documentElement.appendChild(lostNotice);
    }

    function valueOf(element) {
        if (!element || !('value' in element)) return '';
        if (element.type === 'checkbox' || element.type === 'radio') return String(element.checked);
        return String(element.value);
    }

    function onEvent(event) {
        const element = event.currentTarget;
        if (event.type === 'click' && element.__uiPrevent) event.preventDefault();
        const source = 'value' in element ? element : event.target;
        const files = source && source.type === 'file' && source.files ? Array.from(source.files, (f) => f.name) : [];
        sequence += 1;
        lastEvent.set(element, sequence);
        post(['e', sequence, element.__uiId, event.type, valueOf(source), event.key || '', files]);
    }

    // "TOP VIEWPORT HEIGHT BATCH WIDTH CHILD_HEIGHT...": how far the viewport's top is below the element's top, the
    // viewport's height and the element's, the newest batch applied (the element as it measured), the element's
    // width and its children's heights; sent only when one of them changed since the element's last report.
    const size = (value) => Math.round(value * 100) / 100;
    function reportViewports() {
        viewportQueued = false;
        for (const element of watched) {
            if (!element.isConnected) continue;
            const box = element.getBoundingClientRect();
            const heights = Array.from(element.children, (child) => size(child.getBoundingClientRect().height));
            const value = `${Math.round(-box.top)} ${window.innerHeight} ${Math.round(box.height)}`;
            const measures = `${size(box.width)} ${heights.join(' ')}`.trim();
            if (element.__uiViewport === value + measures) continue;
            element.__uiViewport = value + measures;
            sequence += 1;
            post(['e', sequence, element.__uiId, 'viewport', `${value} ${applied} ${measures}`, '', []]);
        }
    }

    // At most once a frame, after layout, and not while the keys of a held key come (see holdViewports).
    let viewportsHeldUntil = 0;
    function reportWhenDue() {
        const wait = viewportsHeldUntil - performance.now();
        if (wait > 0) setTimeout(() => requestAnimationFrame(reportWhenDue), wait);
        else reportViewports();
    }
    function queueViewports() {
        if (viewportQueued || !watched.size) return;
        viewportQueued = true;
        requestAnimationFrame(reportWhenDue);
    }
    // The places a list passes while a key is held are not reported: each would have the program draw rows that
    // the next press takes out of view, and in the window the program's work holds up the keys that follow. The
    // place the presses reach is reported once they pause for `ms`.
    function holdViewports(ms) {
        viewportsHeldUntil = performance.now() + ms;
    }

    // ---- Shared option lists ----
    // Many selects may show one long list (every contact of the user): the program sends it once. A select holds
    // only the option of its value until it takes the focus or is pressed, when it is filled with a copy of the list
    // (cloning makes it at once: the engine copies the nodes without running a script per option); out of view and
    // unfocused it holds its one option again. The engine styles and measures every option of a select to lay it
    // out, hundreds of milliseconds for thousands under a large stylesheet, so full selects cost only where the user
    // picks.
    const lists = new Map(); // id -> { items: [value, text, ...], template, at: value -> index }
    const visibility = new IntersectionObserver((entries) => {
        for (const entry of entries) {
            entry.target.__uiInView = entry.isIntersecting;
            if (!entry.isIntersecting && entry.target !== document.activeElement) fill(entry.target, false);
        }
    });

    function listOption(list, index) {
        const option = document.createElement('option');
        option.value = list.items[2 * index];
        option.textContent = list.items[2 * index + 1];
        return option;
    }
    function listIndex(list, value) {
        if (!list.at) {
            list.at = new Map();
            for (let i = list.items.length - 2; i >= 0; i -= 2) list.at.set(list.items[i], i / 2);
        }
        return list.at.get(value);
    }
    function listTemplate(list) {
        if (!list.template) {
            list.template = document.createDocumentFragment();
            for (let i = 0; 2 * i < list.items.length; i++) list.template.appendChild(listOption(list, i));
        }
        return list.template;
    }

    // Shows `value` as chosen: among all the options of a full select, else as the select's one option (none when
    // the list lacks it, as a full select then shows none chosen).
    function choose(select, value) {
        if (!select.__uiFull) {
            const index = listIndex(select.__uiList, value);
            if (index === undefined) select.replaceChildren();
            else select.replaceChildren(listOption(select.__uiList, index));
        }
        select.value = value;
    }

    function fill(select, full) {
        if (!select.__uiList || select.__uiFull === full) return;
        const value = select.value;
        select.__uiFull = full;
        if (full) select.replaceChildren(listTemplate(select.__uiList).cloneNode(true));
        choose(select, value);
    }

    // The select shows list `id` (0: none), keeping its value, and every option of it while in use (a list that
    // arrives while the user picks); the observer tells when it leaves the view.
    function showList(select, id) {
        const value = select.value;
        const inUse = select.__uiFull;
        visibility.unobserve(select);
        select.__uiList = lists.get(id);
        select.__uiFull = false;
        if (!select.__uiList) return void select.replaceChildren();
        choose(select, value);
        if (inUse) fill(select, true);
        visibility.observe(select);
    }

    function onUse(event) {
        if (event.target.__uiList) fill(event.target, true);
    }
    function onLeave(event) {
        if (event.target.__uiList && !event.target.__uiInView) fill(event.target, false);
    }
    for (const type of ['pointerdown', 'mousedown', 'focusin', 'keydown']) document.addEventListener(type, onUse, true);
    document.addEventListener('focusout', onLeave, true);

    function forget(node) {
        nodes.delete(node.__uiId);
        watched.delete(node);
        if (node.__uiList) visibility.unobserve(node);
        for (let child = node.firstChild; child; child = child.nextSibling) forget(child);
    }

    function setProperty(element, name, value, ack) {
        // A newer event of this element is on its way: its own answer brings the value.
        if ((lastEvent.get(element) || 0) > ack) return;
        if (name === 'value' && element.__uiList) choose(element, value);
        else element[name] = value;
    }

    // A signed script runs what it holds; it never loads a file, from this page's origin or any other.
    function loadsScript(node, name) {
        return node instanceof HTMLScriptElement && name.toLowerCase() === 'src';
    }

    // Makes the nodes of a new subtree, items[from...] (see page_protocol.hpp), each appended to `parent`; `id` is
    // the first one's id unless a number gives it. Returns the id after the last node made.
    function build(items, from, parent, id) {
        for (let at = from; at < items.length; at++) {
            const item = items[at];
            if (typeof item === 'number') {
                id = item;
                continue;
            }
            let node;
            if (typeof item === 'string') node = document.createTextNode(item);
            else if (item === null) node = document.createComment('');
            else {
                const attributes = item[1];
                const svg = attributes === 1 || (attributes !== 0 && attributes[0] === 1);
                node = svg ? document.createElementNS(SVG, item[0]) : document.createElement(item[0]);
                if (node instanceof HTMLScriptElement) node.setAttribute('nonce', nonce);
                if (attributes !== 0 && attributes !== 1)
                    for (let a = 1; a < attributes.length; a += 2)
                        if (!loadsScript(node, attributes[a])) node.setAttribute(attributes[a], attributes[a + 1]);
            }
            node.__uiId = id;
            nodes.set(id, node);
            parent.appendChild(node);
            id = typeof item === 'object' && item !== null ? build(item, 2, node, id + 1) : id + 1;
        }
        return id;
    }

    // The first element asking for the focus (`autofocus`) among those the batch being applied inserted.
    let autofocus = null;

    // A browser focuses an `autofocus` element only while it loads the document; a page built into the running
    // document does it after each batch. The focus stays where the user is typing, as a load leaves it there.
    function focusAutofocus() {
        const wanted = autofocus;
        autofocus = null;
        if (!wanted || !wanted.isConnected) return;
        const focused = document.activeElement;
        const typing =
            focused && focused.isConnected && (focused.isContentEditable || focused.matches('input, textarea, select'));
        if (!typing) wanted.focus();
    }

    function apply(ops, ack) {
        for (const op of ops) {
            const node = nodes.get(op[1]);
            switch (op[0]) {
                case 'n': {
                    const top = document.createDocumentFragment();
                    build(op, 3, top, 0);
                    const before = op[2] ? nodes.get(op[2]) : null;
                    if (!node) break;
                    if (op[1] === 2) ours.push(...top.childNodes);
                    autofocus ??= top.querySelector('[autofocus]');
                    node.insertBefore(top, before && before.parentNode === node ? before : null);
                    break;
                }
                case 'a':
                    if (node && !loadsScript(node, op[2])) node.setAttribute(op[2], op[3]);
                    break;
                case 'r':
                    if (node) node.removeAttribute(op[2]);
                    break;
                case 'p':
                    if (node && !loadsScript(node, op[2])) setProperty(node, op[2], op[3], ack);
                    break;
                case 'x':
                    if (node) node.data = op[2];
                    break;
                case 'i': {
                    const child = nodes.get(op[2]);
                    const before = op[3] ? nodes.get(op[3]) : null;
                    if (!node || !child) break;
                    node.insertBefore(child, before && before.parentNode === node ? before : null);
                    break;
                }
                case 'd':
                    if (node) {
                        node.remove();
                        forget(node);
                    }
                    break;
                case 'l':
                    if (!node) break;
                    if (op[2] === 'viewport') {
                        watched.add(node);
                        queueViewports();
                        break;
                    }
                    if (op[2] === 'click') node.__uiPrevent = op[3] === 1;
                    node.addEventListener(op[2], onEvent);
                    break;
                case 'u':
                    if (node && op[2] === 'viewport') watched.delete(node);
                    else if (node) node.removeEventListener(op[2], onEvent);
                    break;
                case 'o':
                    lists.set(op[1], { items: op.slice(2), template: null, at: null });
                    break;
                case 'O':
                    lists.delete(op[1]);
                    break;
                case 's':
                    if (node) showList(node, op[2]);
                    break;
            }
        }
    }

    async function evaluate(id, script) {
        let ok = true;
        let text;
        try {
            let result = (0, eval)(script);
            if (result && typeof result.then === 'function') result = await result;
            text = JSON.stringify(result);
            if (text === undefined) text = 'null';
        } catch (error) {
            ok = false;
            text = String(error && error.message !== undefined ? error.message : error);
        }
        post(['v', id, ok, text]);
    }

    function reset() {
        for (const node of ours) node.remove();
        ours.length = 0;
        while (document.body.firstChild) document.body.firstChild.remove();
        nodes.clear();
        watched.clear();
        lists.clear();
        visibility.disconnect();
        nodes.set(1, document.body);
        nodes.set(2, document.head);
    }

    function receive(message) {
        switch (message[0]) {
            case 'b':
                apply(message[2], message[1]);
                applied = message[3];
                focusAutofocus();
                queueViewports();
                document.dispatchEvent(new CustomEvent('ui-batch', { detail: { ack: message[1] } }));
                break;
            case 'v':
                evaluate(message[1], message[2]);
                break;
            case 'R':
                reset();
                break;
        }
    }

    // A form never submits the browser's way; its submit handler (if any) has the event.
    document.addEventListener('submit', (event) => event.preventDefault(), true);
    // Any scroll moves the watched elements against the viewport: the page's or a scrolling container's.
    document.addEventListener('scroll', queueViewports, { capture: true, passive: true });
    window.addEventListener('resize', queueViewports);

    // ---- Windowed lists (the elements that watch their viewport) ----
    // Such a list swaps rows and spacers as it scrolls. After each batch and each resize the row that was first in
    // view is put back where it was (after a batch by the spacer before it, which the program then takes as the
    // rows' place), and a list scrolled to its end stays at its end, whatever heights the rows drawn meanwhile have.
    // Home and End go to the list's ends and Page Up and Page Down a page at once, and a key that scrolls, pressed
    // while nothing holds the focus (the focused row was dropped from the document), scrolls the list.
    (() => {
        const scrollKeys = new Set(['Home', 'End', 'PageUp', 'PageDown', 'ArrowUp', 'ArrowDown']);
        // Where the keys that move the list by a page or to an end take it, at once, rather than by an engine's
        // animated scroll: a held key then only moves the place the list must reach (see holdViewports). A page
        // is Chromium's step, 7/8 of the view (WebKit's is 4/5).
        const pageStep = (scroller) => Math.max(scroller.clientHeight * 0.875, 1);
        // A held key's presses have paused once none came for longer than they have been coming (100 ms at least):
        // keys that a loaded machine hands on late are still one hold.
        let lastPageKey = -Infinity;
        function keyPause() {
            const now = performance.now();
            const gap = now - lastPageKey;
            lastPageKey = now;
            return gap < 250 ? Math.max(100, 1.5 * gap) : 100;
        }
        const pageKeys = new Map([
            ['Home', () => 0],
            ['End', (scroller) => scroller.scrollHeight],
            ['PageUp', (scroller) => scroller.scrollTop - pageStep(scroller)],
            ['PageDown', (scroller) => scroller.scrollTop + pageStep(scroller)],
        ]);

        function scrollerOf(element) {
            for (let node = element.parentElement; node && node !== document.body; node = node.parentElement) {
                const overflow = getComputedStyle(node).overflowY;
                if ((overflow === 'auto' || overflow === 'scroll') && node.scrollHeight > node.clientHeight)
                    return node;
            }
            return document.scrollingElement;
        }
        const viewTop = (scroller) =>
            scroller === document.scrollingElement ? 0 : scroller.getBoundingClientRect().top;
        const atEnd = (scroller) =>
            scroller.scrollTop > 0 && scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1;

        function inView(node, scroller) {
            const box = node.getBoundingClientRect();
            const top = viewTop(scroller);
            return box.bottom > top && box.top < top + scroller.clientHeight;
        }

        // The first row in view, its place in the list and in the view, and whether the list is scrolled to its end.
        function record(element) {
            const scroller = scrollerOf(element);
            const top = viewTop(scroller);
            const list = element.getBoundingClientRect().top;
            let anchor = null;
            for (const row of element.children) {
                if (row.getAttribute('aria-hidden') === 'true') continue;
                const box = row.getBoundingClientRect();
                if (box.bottom > top) {
                    anchor = { row, inList: box.top - list, inView: box.top - top };
                    break;
                }
            }
            const { scrollTop, scrollHeight } = scroller;
            // The focused element, where it is out of the view the list scrolls in.
            const focused = document.activeElement;
            const hidden =
                focused && focused !== document.body && scroller.contains(focused) && !inView(focused, scroller)
                    ? focused
                    : null;
            element.__uiKept = { scroller, anchor, end: atEnd(scroller), top: scrollTop, height: scrollHeight, hidden };
        }

        function scrollBy(scroller, px) {
            if (Math.abs(px) >= 1) scroller.scrollTop += px;
        }
        // Rows drawn above the first row in view moved it by `px` in the list: the spacer before them takes that
        // up, where it can, so the scroll position is left alone (setting it would stop a smooth scroll midway).
        function putBack(element, kept, px) {
            const spacer = element.firstElementChild;
            if (Math.abs(px) >= 1 && spacer !== kept.anchor.row && spacer.getAttribute('aria-hidden') === 'true') {
                const height = spacer.getBoundingClientRect().height - px;
                if (height > 0) return void (spacer.style.height = `${height}px`);
            }
            scrollBy(kept.scroller, px);
        }

        // While a scroll bar's thumb is dragged the browser places the content, and a scroll set meanwhile would end
        // the drag: the first row is put back once it is dropped, and a thumb dropped past the end of its track (where
        // rows drawn meanwhile may have made the list longer) takes the list to its end.
        // An engine may keep the release of a scroll bar to itself: a drag also ends when the pointer moves with no
        // button down, or when nothing scrolled for a second.
        let dragging = null;
        let dragQuiet = 0;
        function onPress(event) {
            const target = event.target;
            const onBar =
                target instanceof Element &&
                target.scrollHeight > target.clientHeight &&
                (event.offsetX >= target.clientWidth || event.offsetY >= target.clientHeight);
            dragging = onBar ? target : null;
            if (dragging) dragMoved();
        }
        function dragMoved() {
            clearTimeout(dragQuiet);
            dragQuiet = setTimeout(() => onRelease(null), 1000);
        }
        function onRelease(event) {
            if (!dragging || (event && event.type === 'pointermove' && event.buttons !== 0)) return;
            clearTimeout(dragQuiet);
            const past =
                event && event.type !== 'pointermove' && event.clientY >= dragging.getBoundingClientRect().bottom;
            for (const element of watched)
                if (past && element.__uiKept && element.__uiKept.scroller === dragging) element.__uiKept.end = true;
            dragging = null;
            afterBatch();
        }

        // Whether the list was at its end before the batch: as last seen, or, scrolled since (a scroll's event comes
        // a frame later than the batch may), at the end of the list as it was then.
        function wasAtEnd({ scroller, end, top, height }) {
            if (Math.abs(scroller.scrollTop - top) <= 1) return end;
            return scroller.scrollTop > 0 && scroller.scrollTop + scroller.clientHeight >= height - 1;
        }

        // After a resize an engine may reveal the focused element (the search box above the list), late on a loaded
        // machine. Such a reveal, a scroll that brought the element focused out of view into view with no input from
        // the user since the resize, puts the first row back in view rather than taking a new one. Its scroll event
        // may come after the next batch.
        let resized = false;
        function revealed(element) {
            const kept = element.__uiKept;
            return (
                resized &&
                Boolean(kept && kept.hidden) &&
                kept.hidden === document.activeElement &&
                inView(kept.hidden, kept.scroller)
            );
        }

        // The first row in view put back: where it was in the list (after rows were drawn above it), or in the view.
        const backInList = (element, kept) =>
            putBack(
                element,
                kept,
                kept.anchor.row.getBoundingClientRect().top - element.getBoundingClientRect().top - kept.anchor.inList,
            );
        const backInViewOf = (element, kept) =>
            scrollBy(
                kept.scroller,
                kept.anchor.row.getBoundingClientRect().top - viewTop(kept.scroller) - kept.anchor.inView,
            );
        function restore(putFirstRowBack) {
            if (dragging) return;
            for (const element of watched) {
                if (!element.isConnected) continue;
                const kept = element.__uiKept;
                if (kept && wasAtEnd(kept))
                    scrollBy(
                        kept.scroller,
                        kept.scroller.scrollHeight - kept.scroller.clientHeight - kept.scroller.scrollTop,
                    );
                else if (kept && kept.anchor && kept.anchor.row.parentNode === element)
                    (revealed(element) ? backInViewOf : putFirstRowBack)(element, kept);
                record(element);
            }
        }
        const afterBatch = () => restore(backInList);
        const backInView = () => restore(backInViewOf);
        function afterResize() {
            resized = true;
            backInView();
        }
        const onInput = () => (resized = false);
        function onScroll() {
            if (dragging) dragMoved();
            if ([...watched].some((element) => element.isConnected && revealed(element))) backInView();
            else watched.forEach((element) => element.isConnected && record(element));
        }

        function listFor(target) {
            if (!target || target === document.body) {
                for (const element of watched)
                    if (element.isConnected && element.getClientRects().length) return element;
                return null;
            }
            for (const element of watched) if (element.contains(target)) return element;
            return null;
        }

        function onKey(event) {
            if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey || !scrollKeys.has(event.key))
                return;
            const element = listFor(document.activeElement);
            if (!element) return;
            if (!element.contains(document.activeElement)) element.focus({ preventScroll: true });
            const place = pageKeys.get(event.key);
            if (!place) return;
            event.preventDefault();
            if (event.key === 'PageUp' || event.key === 'PageDown') holdViewports(keyPause());
            const scroller = scrollerOf(element);
            scroller.scrollTop = place(scroller);
            record(element);
        }

        document.addEventListener('ui-batch', afterBatch);
        document.addEventListener('pointerdown', onPress, true);
        for (const type of ['keydown', 'pointerdown', 'wheel', 'touchstart'])
            document.addEventListener(type, onInput, { capture: true, passive: true });
        for (const type of ['pointerup', 'pointercancel', 'mouseup', 'pointermove'])
            window.addEventListener(type, onRelease, true);
        document.addEventListener('keydown', onKey);
        document.addEventListener('scroll', onScroll, { capture: true, passive: true });
        window.addEventListener('resize', afterResize);
    })();

    // The loopback HTTP channel: posts, and one Server-Sent Events stream for what the program sends. Both carry an
    // id of this page load, as the program hands up only the posts of the load whose stream it opened last: a
    // reloaded page numbers its events from 1 again, so a late post of the load before would pass for its events.
    function httpChannel() {
        const load = Array.from(crypto.getRandomValues(new Uint8Array(16)), (byte) =>
            byte.toString(16).padStart(2, '0'),
        ).join('');
        const query = `?t=${token}&p=${load}`;
        let stream = null;
        return {
            async post(body) {
                const headers = { 'Content-Type': 'text/plain' };
                const response = await fetch('/post' + query, { method: 'POST', body, headers });
                // 410: a newer load of the page took over, and this one's events are no longer the program's.
                if (response.status === 410) throw replacedError;
                if (!response.ok) throw new Error(`the post was answered ${response.status}`);
            },
            open(deliver) {
                stream = new EventSource('/events' + query);
                stream.onmessage = (event) => deliver(JSON.parse(event.data));
            },
            close: () => stream.close(),
        };
    }

    // The web view's own channels: message handlers up, and the program runs uiReceive(message) in the page to
    // send down.
    function viewChannel() {
        const handlers = window.webkit.messageHandlers;
        return {
            // The view's messages arrive in the order sent, so each goes at once, and the page need not wait for an
            // answer (a round trip that can take a frame); a handler that is gone throws.
            inOrder: true,
            post(body) {
                handlers.uiPost.postMessage(body).catch(() => {});
            },
            open(deliver) {
                Object.defineProperty(window, 'uiReceive', { value: deliver });
                handlers.uiConnect.postMessage('');
            },
        };
    }

    const channel = token ? httpChannel() : viewChannel();

    // The channel opens at once, while the document is still being read; what arrives before the body exists waits.
    function start() {
        const early = [];
        let ready = false;
        channel.open((message) => {
            if (ready) receive(message);
            else early.push(message);
        });
        const begin = () => {
            reset();
            ready = true;
            for (const message of early.splice(0)) receive(message);
        };
        if (document.body) begin();
        else document.addEventListener('DOMContentLoaded', begin);
    }
    start();
}
