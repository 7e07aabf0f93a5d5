// The page speaks the desk's names: every route, operation and event kind
// desk.js and its radio modules name is one the desk has, and it has a dialog for every kind of
// question and a button for every operation.
#include "desk/desk_names.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "desk/desk_routes.h"
#include "desk/page_assets.h"

namespace {

std::set<std::string> matches_in(const std::string& text, const char* pattern) {
    std::set<std::string> found;
    const std::regex expression(pattern);
    for (auto m = std::sregex_iterator(text.begin(), text.end(), expression); m != std::sregex_iterator(); ++m)
        found.insert((*m)[1].str());
    return found;
}

template <typename Kind>
std::set<std::string> names_in(std::span<const NamedKind<Kind>> names) {
    std::set<std::string> found;
    for (const NamedKind<Kind>& named : names) found.insert(std::string(named.name));
    return found;
}

TEST(DeskNames, ThePageNamesWhatTheDeskNames) {
    // The desk's page, the Fleet view's series on other ports and the one
    // request for every run's events, which ask the desk themselves.
    std::string page;
    for (const char* module : {"/desk.js", "/fleet.js", "/run_events.js"}) {
        const PageAsset* script = find_page_asset(module);
        ASSERT_NE(script, nullptr) << module;
        page += script->body;
    }

    std::set<std::string> routes;
    for (const DeskRoute& route : desk_routes()) routes.insert(std::string(route.path));
    const std::set<std::string> asked = matches_in(page, R"re("(/api/[a-z0-9./-]+))re");
    EXPECT_GE(asked.size(), 10u);
    for (const std::string& path : asked) EXPECT_TRUE(routes.count(path)) << path << " is no route of the desk";

    const std::set<std::string> operations = names_in(radio_operation_names());
    std::set<std::string> ordered = matches_in(page, R"re(radioOrder\("(\w+)")re");
    ordered.merge(matches_in(page, R"re(operation === "(\w+)")re"));
    EXPECT_EQ(ordered, operations) << "the page's operations are not the desk's";

    const std::set<std::string> kinds = names_in(radio_event_kind_names());
    const std::set<std::string> shown = matches_in(page, R"re(event\.kind === "(\w+)")re");
    EXPECT_GE(shown.size(), 4u);
    for (const std::string& kind : shown) EXPECT_TRUE(kinds.count(kind)) << kind << " is no event kind of the desk";

    const std::set<std::string> dialogs = matches_in(page, R"re(\n  (\w+): \(q\) => \(\{ dialog)re");
    EXPECT_EQ(dialogs, names_in(question_kind_names())) << "the page's question dialogs are not the desk's kinds";
}

TEST(DeskNames, EachNameIsItsKindsAlone) {
    for (const auto& named : radio_operation_names()) {
        EXPECT_EQ(name_of(named.kind), named.name);
        EXPECT_EQ(radio_operation_named(named.name), named.kind);
    }
    EXPECT_EQ(radio_operation_named("Program"), std::nullopt);
    EXPECT_EQ(names_in(radio_event_kind_names()).size(), radio_event_kind_names().size());
    EXPECT_EQ(names_in(question_kind_names()).size(), question_kind_names().size());
}

}  // namespace
