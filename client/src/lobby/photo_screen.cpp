#include "client/src/lobby/photo_screen.h"

#include "client/src/kit/text.h"

namespace pool_client::photo_screen {

void PhotoEdit::refused(std::string_view code) {
    stage = has_picture ? 1 : 0;
    removing = false;
    error = text::error(code);
}

} // namespace pool_client::photo_screen
