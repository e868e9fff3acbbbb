// qorv-pack: builds an application package from a project folder.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/pack/packer.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is looked for before parsing, so it works even beside arguments that ParseArgs would
    // refuse.
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(pack::kUsage, stdout);
            return 0;
        }
    }
    // InputError is caught ahead of std::exception, so refused input exits with 2 and a failure
    // during the build with 1.
    try {
        pack::Build(pack::ParseArgs(args));
        return 0;
    } catch (const pack::InputError& e) {
        std::fprintf(stderr, "qorv-pack: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qorv-pack: failed: %s\n", e.what());
        return 1;
    }
}
