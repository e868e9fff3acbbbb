#pragma once
// Network event numbers shared with the scripts; nothing in the host reads them.

namespace AppFramework {

class Protocol {
public:
    static constexpr int Connect = 1;
    static constexpr int Exception = 2;
    static constexpr int Disconnect = 3;
    static constexpr int Message = 4;
    static constexpr int ConnectServerFail = 5;
};

}  // namespace AppFramework
