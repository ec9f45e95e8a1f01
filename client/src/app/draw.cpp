// The screen drawing dispatch and the top layer. The lobby, table and social
// screens draw here once they exist; until then a screen draws nothing and
// asks for nothing.
#include "client/src/app/lib.h"

namespace pool_client {

screens::Act Client::draw(double, float) {
    return screens::Act{};
}

screens::Act Client::draw_top(double) {
    return screens::Act{};
}

} // namespace pool_client
