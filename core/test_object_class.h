#pragma once
// A sample record for the plain-object pools.
#include <string>

namespace AppFramework {

class TestObjectClass {
public:
    TestObjectClass(std::string name, int value1, float value2)
        : name(std::move(name)), value1(value1), value2(value2) {}

    // "name={0} value1={1} = value2={2}".
    std::string ToString() const;

    std::string name;
    int value1 = 0;
    float value2 = 0;
};

}  // namespace AppFramework
