// A main menu of the form with one top-level item per (caption, GroupIndex) pair, for the tests
// of menu merging.
#pragma once

#include <utility>
#include <vector>

#include "gui/Forms.h"
#include "gui/Menus.h"

inline TMainMenu* NewMenu(TForm* form, const std::vector<std::pair<const char*, int>>& items)
{
    auto* menu = new TMainMenu(form);
    for (const auto& [caption, group] : items) {
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        item->SetGroupIndex(group);
        menu->Items()->Add(item);
    }
    return menu;
}
