/*
 * Passes the command line to the client and returns its exit code.
 */
#include "client/src/app/lib.h"

int main(int argc, char** argv) {
    return pool_client::run(argc, argv);
}
