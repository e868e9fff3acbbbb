#pragma once
// Compiled-in settings of the bundle library and the loading-screen texts.
#include <string>

namespace BundleSolution {

struct Settings {
    static inline int chunkSize = 65536;
    static inline std::string listFileName = "_list";
    static inline std::string buildFileName = "_build";
    static inline std::string bundleFileExtName = "";
    static inline std::string packageFileExtName = "";
    static inline std::string luaPackFix = "zel.abs";
    static inline bool updateMode = true;
    static inline bool luaByteMode = true;
    static inline std::string checking = "检测更新资源中";
    static inline std::string upToData = "检测完成";
    static inline std::string downloadReay = "准备下载资源";
    static inline std::string downloading = "资源包已更新{0}/{1}MB";
    static inline std::string downFinshined = "本地资源写入中";
    static inline std::string applyCheck = "本地资源对比中";
    static inline std::string patchBegin = "本地资源写入中";
    static inline std::string patchEnd = "本地资源写入完成";
    static inline std::string unCompress = "解压脚本中";
    static inline std::string unCompressExit = "解压完成";
    static inline std::string loadingResource = "加载资源！(不消耗流量)";
    static inline std::string updateFail = "资源包升级失败，可能因为您的网络状况不佳，请您检查网络环境后重试";
    static inline std::string updateConfirm = "报告铲屎官！有{0}MB的内容需要更新！您正使用移动网络，是否继续下载？";
    static inline std::string netError = "网络无法连接，请检查手机设置并重试";

    // Puts every value back to its compiled-in default.
    static void ResetForTests();
};

}  // namespace BundleSolution
