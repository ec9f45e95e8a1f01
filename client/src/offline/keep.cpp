/*
 * Supplies the shared note about a failed save, picked from a row of translations for the
 * interface language.
 */
#include "client/src/offline/keep.h"

#include "client/src/kit/text.h"

namespace pool_client::offline {

std::string_view save_failed() {
    // Static, so a view into the row stays valid after return.
    static constexpr text::Row row{"Не удалось сохранить на этом устройстве",
                                   "Couldn't save on this device",
                                   "无法在此设备上保存",
                                   "No se pudo guardar en este dispositivo",
                                   "Impossible d'enregistrer sur cet appareil",
                                   "تعذّر الحفظ على هذا الجهاز"};
    return text::pick(row);
}

} // namespace pool_client::offline
