#pragma once

// The element-building vocabulary: `div().cls("row")(span()("text"), ...)`.

#include "ui/node.hpp"

namespace ui::html {

#define UI_HTML_TAG(name)            \
    inline Node name() {             \
        return Node::element(#name); \
    }
UI_HTML_TAG(a)
UI_HTML_TAG(b)
UI_HTML_TAG(br)
UI_HTML_TAG(button)
UI_HTML_TAG(datalist)
UI_HTML_TAG(div)
UI_HTML_TAG(footer)
UI_HTML_TAG(form)
UI_HTML_TAG(h1)
UI_HTML_TAG(h2)
UI_HTML_TAG(h3)
UI_HTML_TAG(h4)
UI_HTML_TAG(h5)
UI_HTML_TAG(header)
UI_HTML_TAG(hr)
UI_HTML_TAG(i)
UI_HTML_TAG(img)
UI_HTML_TAG(input)
UI_HTML_TAG(label)
UI_HTML_TAG(li)
UI_HTML_TAG(main)
UI_HTML_TAG(nav)
UI_HTML_TAG(option)
UI_HTML_TAG(p)
UI_HTML_TAG(pre)
UI_HTML_TAG(script)
UI_HTML_TAG(select)
UI_HTML_TAG(small)
UI_HTML_TAG(span)
UI_HTML_TAG(strong)
UI_HTML_TAG(style)
UI_HTML_TAG(table)
UI_HTML_TAG(tbody)
UI_HTML_TAG(td)
UI_HTML_TAG(textarea)
UI_HTML_TAG(th)
UI_HTML_TAG(thead)
UI_HTML_TAG(tr)
UI_HTML_TAG(ul)
#undef UI_HTML_TAG

// Any other HTML element.
inline Node el(std::string tag) {
    return Node::element(std::move(tag));
}

// SVG elements are created in the SVG namespace.
inline Node svg() {
    return Node::svg_element("svg");
}
inline Node path() {
    return Node::svg_element("path");
}
inline Node svg_el(std::string tag) {
    return Node::svg_element(std::move(tag));
}

// A text node (also what a plain string child becomes).
inline Node text(std::string value) {
    return Node(std::move(value));
}

// A fragment: several nodes without an element around them.
template <typename... Nodes>
Node fragment(Nodes&&... nodes) {
    std::vector<Node> list;
    (list.emplace_back(std::forward<Nodes>(nodes)), ...);
    return Node(std::move(list));
}

}  // namespace ui::html

namespace ui::doc {

// Elements placed in the document head wherever they appear in the tree.
inline Node title(std::string text) {
    return Node::head_element("title")(std::move(text));
}
inline Node link() {
    return Node::head_element("link");
}

}  // namespace ui::doc
