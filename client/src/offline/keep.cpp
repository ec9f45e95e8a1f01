#include "client/src/offline/keep.h"

#include "client/src/kit/account.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/text.h"

namespace pool_client::offline {

void keep_aside(std::string_view name, std::string_view topic, std::size_t limit) {
    std::optional<std::filesystem::path> kept = account::store::keep_aside(name, limit);
    if (!kept) return;
    std::string line(topic);
    line += ": прежний файл сохранён как ";
    line += kept->string();
    diag::line(line);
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
