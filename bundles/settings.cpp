#include "bundles/settings.h"

namespace BundleSolution {

void Settings::ResetForTests() {
    chunkSize = 65536;
    listFileName = "_list";
    buildFileName = "_build";
    bundleFileExtName = "";
    packageFileExtName = "";
    luaPackFix = "zel.abs";
    updateMode = true;
    luaByteMode = true;
    checking = "检测更新资源中";
    upToData = "检测完成";
    downloadReay = "准备下载资源";
    downloading = "资源包已更新{0}/{1}MB";
    downFinshined = "本地资源写入中";
    applyCheck = "本地资源对比中";
    patchBegin = "本地资源写入中";
    patchEnd = "本地资源写入完成";
    unCompress = "解压脚本中";
    unCompressExit = "解压完成";
    loadingResource = "加载资源！(不消耗流量)";
    updateFail = "资源包升级失败，可能因为您的网络状况不佳，请您检查网络环境后重试";
    updateConfirm = "报告铲屎官！有{0}MB的内容需要更新！您正使用移动网络，是否继续下载？";
    netError = "网络无法连接，请检查手机设置并重试";
}

}  // namespace BundleSolution
