#pragma once
// The photo editor's state: it keeps the profile editor it came from.
#include "client/src/lobby/screens.h"

#include <cstdint>
#include <string>

namespace pool_client::photo_screen {

struct PhotoEdit {
    screens::ProfileEdit profile;
    std::uint8_t stage = 0; // 0 picking, 1 cropping, 2 sending
    bool removing = false;
    bool consent_row = false;
    std::string error;
    bool has_picture = false;

    // The server refused the photo with this code.
    void refused(std::string_view code);
};

} // namespace pool_client::photo_screen
