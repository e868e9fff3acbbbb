#pragma once
// Carries a result out of a frame-stepped routine: the caller keeps the
// OutPara alive until the routine has ended, the routine writes `para`.
namespace BundleSolutionSDK {

template <class T>
class OutPara {
public:
    T para{};
};

}  // namespace BundleSolutionSDK
