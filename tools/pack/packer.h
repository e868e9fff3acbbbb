#pragma once
// Builds an application package from a project folder (see kUsage).
#include <stdexcept>
#include <string>
#include <vector>

namespace pack {

extern const char* const kUsage;

// Bad input: a message for the user, exit code 2.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    std::string project;
    std::string out;
    std::string platform = "linux";  // "linux" or "android"
    std::string apk;                 // android only; default: beside OUT, OUT's name + ".apk"
};

// Throws InputError for a bad command line.
Options ParseArgs(const std::vector<std::string>& args);

// Throws InputError for bad project content; other exceptions for I/O faults.
// On a terminal its progress shows on one updating line of standard output.
void Build(const Options& options);


}  // namespace pack
