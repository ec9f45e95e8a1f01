#pragma once
// The photo editor: the current photo and its removal, the square crop of a
// loaded picture, consent, and the small JPEG sent as the new photo.
#include "client/src/kit/photos.h"
#include "client/src/lobby/screens.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace pool_client::photo_screen {

enum class PhotoStage : std::uint8_t { Pick = 0, Crop = 1, Sending = 2 };

// The upload: a 192 x 192 JPEG in Base64 of at most this many characters.
inline constexpr std::uint32_t SIDE = 192;
inline constexpr std::size_t LIMIT = 12288;
inline constexpr std::array<int, 8> QUALITY_LADDER = {85, 75, 65, 55, 45, 35, 25, 15};

struct Picture {
    photos::Picture image;
    photos::Texture texture;
};

struct PhotoEdit {
    screens::ProfileEdit profile; // the profile screen to return to
    std::uint8_t stage = 0;       // a PhotoStage
    bool removing = false;
    bool consent_row = false; // the consent row is shown
    bool consent = false;
    bool slider_held = false;
    std::string error; // the status line; empty hides it
    std::optional<Picture> picture;
    photos::Crop crop;
    std::optional<std::pair<float, float>> drag;  // pointer at the previous frame
    std::optional<std::pair<float, float>> pinch; // start distance, start zoom

    bool has_picture() const { return picture.has_value(); }
    PhotoStage stage_of() const { return static_cast<PhotoStage>(stage); }

    // Loads a picture for cropping; false (and the error line) when it cannot be used.
    bool load(std::span<const std::uint8_t> bytes);
    // The server refused the photo with this code.
    void refused(std::string_view code);
};

// The crop encoded for upload: the first quality of the ladder whose Base64
// fits the limit.
struct Encoded {
    std::string base64;
    int quality = 0;
};
enum class SaveError : std::uint8_t { Crop, Encoder, TooLarge };
pool_core::Result<Encoded> encode(const photos::Picture& picture, const photos::Crop& crop,
                                  SaveError* why = nullptr, std::size_t limit = LIMIT);

// A picture file for the preview option: a regular file of at most 8 MB.
pool_core::Result<std::vector<std::uint8_t>> read_picture(const std::string& path);
inline constexpr std::uintmax_t FILE_LIMIT = 8u << 20;

void photo_screen(screens::Act& out, const ui::Font& font, const screens::Layout& layout,
                  PhotoEdit& edit, std::string_view avatar, std::string_view name, float wheel,
                  double now, const ui::Input& in);

} // namespace pool_client::photo_screen
