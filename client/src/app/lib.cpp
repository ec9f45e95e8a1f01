#include "client/src/app/lib.h"

namespace pool_client {

int run(int, char**) {
    // Until the window exists the program only starts and exits cleanly.
    return 0;
}

} // namespace pool_client
