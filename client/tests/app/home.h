/*
 * Gives a test an empty folder of its own and removes it afterwards. The environment variable is
 * shared by the whole process, so keep one Home alive at a time.
 */
#pragma once
// A throw-away data folder for one test: the `home` option points at it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace pool_test {

struct Home {
    std::filesystem::path dir;
    Home() {
        dir = std::filesystem::temp_directory_path() /
              ("vorlane-home-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        // A process id can be reused, so leftovers under the same name are cleared first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("POOL_HOME", dir.c_str(), 1);
    }
    ~Home() {
        ::unsetenv("POOL_HOME");
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string; has() tells the two apart.
    std::string get(const std::string& name) const {
        std::ifstream f(dir / name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    bool has(const std::string& name) const { return std::filesystem::exists(dir / name); }
    static int& counter() {
        static int n = 0;
        return n;
    }
};

} // namespace pool_test
