// The diff alone, behind a host of the test's own: which edits a change of a keyed list costs.

#include "reconciler.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/html.hpp"

using namespace ui::html;
using ui::detail::BatchWriter;
using ui::detail::Mounted;
using ui::detail::MountedList;
using ui::detail::Reconciler;

namespace {

// Stands in for the runtime: hands out rising ids and keeps the ids of elements reported as added
// and not yet as removed, so a test can check that the two reports balance.
class Host final : public ui::detail::ReconcilerHost {
public:
    std::uint32_t new_id() override { return next_id++; }
    void element_added(Mounted& element) override { elements.insert(element.id); }
    void element_removed(std::uint32_t id) override { elements.erase(id); }
    std::shared_ptr<ui::detail::Scope> mount_component(ui::detail::ComponentData, ui::detail::Scope*,
                                                       std::uint32_t) override {
        ui::detail::fatal("no components in these trees");
    }
    void render_component(ui::detail::Scope&) override {}
    void end_component(ui::detail::Scope&) override {}
    void element_created(ui::detail::Scope*, const ui::Handler&) override {}

    // Starts clear of 1 and 2, the parents in these trees; the expected wire texts below depend on
    // this start.
    std::uint32_t next_id = 10;
    std::set<std::uint32_t> elements;
};

std::vector<ui::Node> rows(const std::vector<std::pair<std::string, std::string>>& items) {
    std::vector<ui::Node> out;
    for (const auto& [key, label] : items)
        out.push_back(li().key(key)(label));
    return out;
}

// Takes the batch, which also empties it, and counts its ops by kind. The message's third entry
// lists the ops, each beginning with its kind, so a second call counts only what was written in
// between.
std::map<std::string, int> op_counts(BatchWriter& batch) {
    std::map<std::string, int> counts;
    const auto message = nlohmann::json::parse(batch.take(0, 1));
    for (const auto& op : message[2])
        ++counts[op[0].get<std::string>()];
    return counts;
}

TEST(Reconciler, a_keyed_list_change_costs_only_its_edits) {
    Host host;
    BatchWriter batch;
    Reconciler diff(host, batch);
    MountedList list;
    for (auto& node : rows({{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}})) {
        list.push_back(diff.build(std::move(node), nullptr, 1));
        diff.emit_create(*list.back(), 1, 0, true);
    }
    // A new subtree travels as one op.
    EXPECT_EQ(op_counts(batch), (std::map<std::string, int>{{"n", 4}}));
    EXPECT_EQ(host.elements.size(), 4U);
    const auto b_id = list[1]->id;

    struct Case {
        std::vector<std::pair<std::string, std::string>> next;
        std::map<std::string, int> ops;
    };
    // The cases run on one list, each starting from the order the one before left: a b c d becomes
    // d a c, stays so, then takes e in second place.
    const Case cases[] = {
        {{{"d", "D"}, {"a", "A!"}, {"c", "C"}}, {{"d", 1}, {"i", 1}, {"x", 1}}},  // b leaves, d moves, a's text
        {{{"d", "D"}, {"a", "A!"}, {"c", "C"}}, {}},                              // nothing changed
        {{{"d", "D"}, {"e", "E"}, {"a", "A!"}, {"c", "C"}}, {{"n", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next.size());
        auto fresh = rows(c.next);
        diff.reconcile(list, fresh, 1, 0, nullptr);
        EXPECT_EQ(op_counts(batch), c.ops);
        ASSERT_EQ(list.size(), c.next.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i]->key, c.next[i].first);
    }
    // Ids are not reused, so the row added for e cannot hide a missing report of b's removal.
    EXPECT_EQ(host.elements.count(b_id), 0U);
    // Four rows, less b, plus e. Texts are not reported as elements, or the count would be 8.
    EXPECT_EQ(host.elements.size(), 4U);
}

// The wire format of new subtrees: nested, ids implied by order unless written, SVG marked, properties and
// listeners after the subtree, head elements in subtrees of their own.
TEST(Reconciler, new_subtrees_travel_nested_with_their_edits_after_them) {
    Host host;
    BatchWriter batch;
    Reconciler diff(host, batch);
    auto item = diff.build(li()("x"), nullptr, 1);
    diff.emit_create(*item, 1, 0, true);
    // Ids follow build order: div 12, svg 13, path 14, title 15, its text 16, "text" 17, input 18.
    // The title leaves for parent 2, so counting along the div's subtree would give "text" 15;
    // hence the written 17, from which input follows as 18.
    auto form = diff.build(div().cls("a")(svg()(path().attr("d", "M0")), ui::doc::title("T"), "text",
                                          input().value("v").on_input([](const ui::Event&) {})),
                           nullptr, 1);
    diff.emit_create(*form, 1, item->id, true);
    EXPECT_EQ(batch.take(3, 1),
              R"(["b",3,[["n",1,0,10,["li",0,"x"]],)"
              R"(["n",1,10,12,["div",[0,"class","a"],["svg",1,["path",[1,"d","M0"]]],17,"text",["input",0]]],)"
              R"(["p",18,"value","v"],["l",18,"input",0],["n",2,0,15,["title",0,"T"]]],1])");
}

std::vector<ui::Node> pickers(std::size_t count, const ui::OptionList& list) {
    std::vector<ui::Node> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(select().options(list).value("b"));
    return out;
}

// A list that many selects show travels once, however many show it, and the page forgets it with its last select;
// a page that starts anew gets it again.
TEST(Reconciler, selects_of_one_shared_list_carry_it_once) {
    Host host;
    BatchWriter batch;
    Reconciler diff(host, batch);
    const ui::OptionList first(std::vector<ui::Choice>{{"a", "A"}, {"b", "B"}});
    const ui::OptionList second(std::vector<ui::Choice>{{"b", "B"}});
    MountedList list;
    for (auto& node : pickers(3, first)) {
        list.push_back(diff.build(std::move(node), nullptr, 1));
        diff.emit_create(*list.back(), 1, 0, true);
    }
    // The list goes out once as "o", ahead of the first "s" that refers to it by its number 1;
    // later selects cost only an "s" and their value. The value comes last because a browser
    // select takes only a value that one of its options has.
    EXPECT_EQ(batch.take(0, 1), R"(["b",0,[["n",1,0,10,["select",0]],["o",1,"a","A","b","B"],["s",10,1],)"
                                R"(["p",10,"value","b"],["n",1,0,11,["select",0]],["s",11,1],["p",11,"value","b"],)"
                                R"(["n",1,0,12,["select",0]],["s",12,1],["p",12,"value","b"]],1])");

    struct Case {
        const char* step;
        std::size_t selects;
        const ui::OptionList* shown;
        std::map<std::string, int> ops;
    };
    // The cases run on: with 2 of 3 selects left the first list is still shown; then both switch,
    // which sends the second list once and drops the first once; with no select left the second
    // goes too, so a new select must bring it again.
    const Case cases[] = {
        {"one select fewer", 2, &first, {{"d", 1}}},
        {"another list", 2, &second, {{"s", 2}, {"o", 1}, {"O", 1}}},
        {"no select left", 0, &second, {{"d", 2}, {"O", 1}}},
        {"a select again", 1, &second, {{"n", 1}, {"o", 1}, {"s", 1}, {"p", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        auto fresh = pickers(c.selects, *c.shown);
        diff.reconcile(list, fresh, 1, 0, nullptr);
        EXPECT_EQ(op_counts(batch), c.ops);
    }

    // After the drop the writer no longer counts the list as known to the page, so writing out the
    // select that the last case left mounted sends the list again.
    batch.drop();
    diff.emit_create(*list.front(), 1, 0, false);
    EXPECT_EQ(op_counts(batch), (std::map<std::string, int>{{"n", 1}, {"o", 1}, {"s", 1}, {"p", 1}}));
}

TEST(PageProtocol, posts_decode_into_events_and_eval_answers) {
    // The unknown kind and the bare number are skipped without spoiling the two entries before
    // them.
    auto decoded = ui::detail::decode_post(
        R"([["e", 7, 42, "input", "typed", "", ["a.txt"]], ["v", 3, false, "boom"], ["?"], 5])");
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2U);
    const auto& event = std::get<ui::detail::PageEvent>((*decoded)[0]);
    EXPECT_EQ(event.sequence, 7U);
    EXPECT_EQ(event.element, 42U);
    EXPECT_EQ(event.event.name, "input");
    EXPECT_EQ(event.event.value, "typed");
    EXPECT_EQ(event.event.files, std::vector<std::string>{"a.txt"});
    const auto& answer = std::get<ui::detail::EvalAnswer>((*decoded)[1]);
    EXPECT_EQ(answer.id, 3U);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, "boom");
    // An object in place of the array refuses the whole post.
    EXPECT_FALSE(ui::detail::decode_post("{}"));
    EXPECT_EQ(ui::detail::eval_message(4, "say(\"hi\")"), R"js(["v",4,"say(\"hi\")"])js");
    // Control characters below 0x20 are escaped, while 0x7f passes as it is.
    EXPECT_EQ(ui::detail::eval_message(5, "a\x01\x1f\x7f"), "[\"v\",5,\"a\\u0001\\u001f\x7f\"]");
}

}  // namespace
