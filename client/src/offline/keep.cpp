#include "client/src/offline/keep.h"

#include "client/src/kit/account.h"
#include "client/src/kit/text.h"
#include "core/src/ucd.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace pool_client::offline {

namespace store = account::store;

void keep_aside(std::string_view name, std::string_view topic,
                const std::optional<std::string>& text) {
    // The bytes on disk, white space and all; the text as read when they cannot be had.
    std::optional<std::filesystem::path> dir = store::dir();
    std::string bytes;
    bool from_disk = false;
    if (dir) {
        std::ifstream in(*dir / std::string(name), std::ios::binary);
        if (in) {
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            from_disk = !in.bad();
        }
    }
    if (!from_disk) {
        if (!text) return;
        bytes = *text;
    }
    if (pool_core::ucd::trim(bytes).empty()) return;
    std::string aside(name);
    aside += ".bad";
    if (!store::write(aside, bytes)) return; // the store has said why
    std::string where = dir ? (*dir / aside).string() : aside;
    std::string line(topic);
    line += ": прежний файл сохранён как ";
    line += where;
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

std::string_view save_failed() {
    static constexpr text::Row row{"Не удалось сохранить на этом устройстве",
                                   "Couldn't save on this device",
                                   "无法在此设备上保存",
                                   "No se pudo guardar en este dispositivo",
                                   "Impossible d'enregistrer sur cet appareil",
                                   "تعذّر الحفظ على هذا الجهاز"};
    return text::pick(row);
}

} // namespace pool_client::offline
