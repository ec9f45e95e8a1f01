#pragma once
// The full-screen name entry the offline screens share: Cancel, title, Save,
// the text box with its counter, one line of warning and the on-screen
// keyboard, over a `NameEdit`. The callers decide what Save stores.
#include "client/src/kit/ui.h"
#include "client/src/offline/name_edit.h"

#include <optional>
#include <string_view>

namespace pool_client::practice {

struct SheetOut {
    bool cancel = false; // Cancel or Escape: the entry closes, nothing stored
    bool done = false;   // Enter, Save or Done, whether or not Save is offered
    bool edited = false; // a character or key changed the entry
};

struct SheetLook {
    std::string_view title;
    bool save_ok = false;
    std::optional<std::string_view> warning; // under the box
    float w = 0, h = 0, u = 0;
};

// The physical keyboard first (typed characters, Backspace, Enter), so the caller
// judges the text as it now stands before the sheet is drawn.
void name_keys(NameEdit& e, SheetOut& out);
// Draws the sheet and adds its controls to `out`.
void name_sheet(const ui::Font& font, const SheetLook& look, NameEdit& e, const ui::Input& in,
                SheetOut& out);

} // namespace pool_client::practice
