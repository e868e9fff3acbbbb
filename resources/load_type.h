#pragma once
// Codes the resource manager passes to the scripts' result function.
namespace AppFramework {

class LoadType {
public:
    static constexpr int LoadResource = 1;
    static constexpr int LoadResourceAsync = 2;
    static constexpr int LoadResourceArray = 3;
    static constexpr int LoadResourceArrayAsync = 4;
    static constexpr int LoadResourceScene = 5;
    static constexpr int LoadResourceSceneAsync = 6;
    static constexpr int MemClean = 100;
    static constexpr int ForceMemClean = 101;
    static constexpr int ForceAsyncEnd = 102;
};

}  // namespace AppFramework
