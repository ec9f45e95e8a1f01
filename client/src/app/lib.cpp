#include "client/src/app/lib.h"

#include "client/src/app/options.h"
#include "client/src/kit/locale.h"

namespace pool_client {

int run(int argc, char** argv) {
    locale::init();
    const Cli cli = Cli::parse(argc, argv);
    (void)cli;
    // Until the window exists the program only starts and exits cleanly.
    return 0;
}

} // namespace pool_client
