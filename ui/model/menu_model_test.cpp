/*
 * Builds small menu trees and checks what a window would rely on: the items shown, short-cut
 * dispatch, command ids, change notices and entry text. Items are made through Root().Add and Add,
 * and the references these return stay in use while the tree changes.
 */
#include "ui/model/menu_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

std::vector<std::string> Captions(const std::vector<const MenuItem*>& items) {
    std::vector<std::string> out;
    for (const MenuItem* item : items) out.push_back(item->Caption());
    return out;
}

TEST(MenuModel, ShowsVisibleItemsWithoutStraySeparators) {
    MenuModel model;
    // Designated initializers set only the fields a test cares about; the rest keep the defaults
    // of Args.
    MenuItem& file = model.Root().Add({.name = "Fichier1", .caption = "&File"});
    file.Add({.caption = "-"});
    file.Add({.caption = "&New script", .visible = false});
    file.Add({.caption = "&Open"});
    file.Add({.caption = "-"});
    file.Add({.caption = "Recent1", .visible = false});
    file.Add({.caption = "-"});
    file.Add({.caption = "&Quit"});
    file.Add({.caption = "-"});
    // The first separator leads and the last one trails, so both go. The two in the middle have
    // only the hidden Recent1 between them and count as one.
    EXPECT_EQ(Captions(ShownItems(file)), (std::vector<std::string>{"&Open", "-", "&Quit"}));

    // Index 4 is Recent1, because At counts hidden items and separators too. Once it is visible,
    // both middle separators have something to divide.
    file.At(4).SetVisible(true);
    EXPECT_EQ(Captions(ShownItems(file)), (std::vector<std::string>{"&Open", "-", "Recent1", "-", "&Quit"}));
}

TEST(MenuModel, ShortcutsFireForHiddenItemsButNotUnderDisabledOnes) {
    MenuModel model;
    std::vector<std::string> clicked;
    auto record = [&](MenuItem& item) { clicked.push_back(item.Name()); };
    MenuItem& file = model.Root().Add({.caption = "&File"});
    file.Add({.name = "Nouveau1",
              .caption = "&New script",
              .visible = false,
              .shortcut = *ParseShortcut("Ctrl+N"),
              .onClick = record});
    // Disabled at the parent only: the Undo item itself is enabled, so Ctrl+Z tests the rule for
    // everything beneath a disabled item.
    MenuItem& edit = model.Root().Add({.caption = "&Edit", .enabled = false});
    edit.Add(
        {.name = "Dfaire1", .caption = "&Undo", .shortcut = *ParseShortcut("Ctrl+Z"), .onClick = record});
    file.Add({.name = "Disabled",
              .caption = "x",
              .enabled = false,
              .shortcut = *ParseShortcut("F5"),
              .onClick = record});

    EXPECT_TRUE(model.DispatchShortcut(*ParseShortcut("Ctrl+N")));
    EXPECT_FALSE(model.DispatchShortcut(*ParseShortcut("Ctrl+Z")));
    EXPECT_FALSE(model.DispatchShortcut(*ParseShortcut("F5")));
    // Modifiers must match exactly; the item with Ctrl+N does not answer to this.
    EXPECT_FALSE(model.DispatchShortcut(*ParseShortcut("Ctrl+Shift+N")));
    edit.SetEnabled(true);
    EXPECT_TRUE(model.DispatchShortcut(*ParseShortcut("Ctrl+Z")));
    EXPECT_EQ(clicked, (std::vector<std::string>{"Nouveau1", "Dfaire1"}));
}

TEST(MenuModel, CommandIdsFindItemsAndAreFreedWithThem) {
    MenuModel model;
    MenuItem& tools = model.Root().Add({.name = "ToolsMenu", .caption = "&Tools"});
    MenuItem& a = tools.Add({.caption = "A", .tag = 1});
    MenuItem& b = tools.Add({.caption = "B", .tag = 2});
    EXPECT_NE(a.CommandId(), b.CommandId());
    EXPECT_EQ(model.FindByCommand(a.CommandId()), &a);
    // Copied beforehand, since b no longer exists after Remove.
    const uint16_t bId = b.CommandId();
    tools.Remove(b);
    EXPECT_EQ(model.FindByCommand(bId), nullptr);
    EXPECT_EQ(model.Find("ToolsMenu"), &tools);
    tools.Clear();
    EXPECT_EQ(tools.Count(), 0u);
    // Many run-time items over time never run out of ids.
    for (int i = 0; i < 70000; ++i) tools.Remove(tools.Add({.caption = "x"}));
    // The 70000 items above outnumber the 61340 ids, so the counter has wrapped by now and the new
    // item carries a reused id.
    MenuItem& last = tools.Add({.caption = "y"});
    EXPECT_EQ(model.FindByCommand(last.CommandId()), &last);
}

TEST(MenuModel, ChangesRaiseTheVersionOnlyWhenSomethingChanged) {
    MenuModel model;
    int notified = 0;
    model.onChanged = [&] { ++notified; };
    MenuItem& item = model.Root().Add({.caption = "A"});
    // Taken after Add, which already raised the version once.
    const uint64_t v = model.Version();
    item.SetCaption("A");
    item.SetVisible(true);
    item.SetTag(5);  // tags are not shown
    EXPECT_EQ(model.Version(), v);
    item.SetChecked(true);
    item.SetCaption("B");
    EXPECT_EQ(model.Version(), v + 2);
    // One notice each for Add, SetChecked and SetCaption("B"); the calls that changed nothing
    // shown gave none.
    EXPECT_EQ(notified, 3);
}

TEST(MenuModel, AHandlerMayRemoveItsOwnItem) {
    MenuModel model;
    MenuItem& recent = model.Root().Add({.caption = "Recent"});
    // Clear destroys the item, and with it the stored onClick, while the handler is still running.
    // This works because Click calls a copy.
    recent.Add({.caption = "a.pq", .onClick = [&](MenuItem&) { recent.Clear(); }});
    EXPECT_TRUE(recent.At(0).Click());
    EXPECT_EQ(recent.Count(), 0u);
}

TEST(MenuModel, EntryTextCarriesTheShortcut) {
    MenuModel model;
    MenuItem& item = model.Root().Add({.caption = "Save &As", .shortcut = *ParseShortcut("Ctrl+D")});
    EXPECT_EQ(MenuEntryText(item), "Save &As\tCtrl+D");
    // An empty short-cut removes the tab as well as the key text.
    item.SetShortcut({});
    EXPECT_EQ(MenuEntryText(item), "Save &As");
}

}  // namespace
}  // namespace ui
