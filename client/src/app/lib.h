#pragma once

namespace pool_client {

// Starts the game; returns the process exit code.
int run(int argc, char** argv);

} // namespace pool_client
