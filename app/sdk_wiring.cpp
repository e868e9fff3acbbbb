/*
 * Connects the bridges to the host's simulated SDKs in two independent steps. WireBridges only
 * stores callbacks, so it needs no SDK to be installed yet. SdkSession then installs the SDKs that
 * the store callback looks up when a component is created, and removes them at its end.
 */
#include "app/sdk_wiring.h"

#include <memory>
#include <optional>
#include <string>

#include "bridges/ads_manager.h"
#include "bridges/jo_qq_group.h"
#include "bridges/open_iap_mananger.h"
#include "bridges/xun_fei_test_maneger.h"
#include "core/game_manager.h"
#include "platform/android/java_bridge.h"
#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/billing_plugin.h"
#include "platform/sdk/sdk_script.h"

namespace qorv_host {

namespace {

constexpr const char* kAdsFile = "data/sdk/ads.json";
constexpr const char* kBillingFile = "data/sdk/billing.json";
constexpr const char* kActivityClass = "com.qorv.engine.QorvActivity";

// A package without the file is a normal case and yields a default Script. Errors from parse get
// the package and file name put in front; those of ReadPackageFile are PackageErrors already and
// pass outside the try unchanged.
template <class Script, class Parse>
Script ReadScript(const Package& package, const char* file, Parse parse) {
    std::optional<std::string> text = ReadPackageFile(package, file);
    if (!text) return Script{};
    try {
        return parse(*text);
    } catch (const std::exception& e) {
        throw PackageError(package.path + ": " + file + ": " + e.what());
    }
}

void RegisterJavaClasses() {
    android::JavaBridge::RegisterClass(JoQQGroup::kJoinerClass).methods["joinQQGroup"] =
        [](android::JavaObject&, const android::JavaArgs&) -> android::JavaValue { return false; };
    android::JavaBridge::RegisterClass(kActivityClass).methods["startSpeechListener"] =
        [](android::JavaObject&, const android::JavaArgs&) -> android::JavaValue { return {}; };
    android::JavaBridge::RegisterClass(XunFeiTestManeger::kPlayerClass).staticFields["currentActivity"] =
        android::JavaBridge::ExistingObject(kActivityClass);
}

// Connects `m` to the installed plug-in; returns the disconnection.
std::function<void()> ConnectStore(OpenIAPMananger& m) {
    // With no plug-in installed the component stays unconnected, and the empty function returned
    // says that there is nothing to undo.
    auto plugin = sdk::BillingPlugin::Current();
    if (!plugin) return nullptr;
    const int id = plugin->Connect(OpenIAPMananger::HandlersFor(engine::Ref<OpenIAPMananger>(&m)));
    // Comes after Connect, so the handlers are in place before initialisation can report anything.
    // A component that finds the plug-in initialised only connects.
    if (!plugin->initialized()) plugin->Init();
    // Holds the plug-in weakly: the function may be called after SdkSession has let go of it, and
    // then does nothing. A shared_ptr here would keep the plug-in alive past that point.
    return [weak = std::weak_ptr<sdk::BillingPlugin>(plugin), id] {
        if (auto p = weak.lock()) p->Disconnect(id);
    };
}

}  // namespace

void WireBridges() {
    auto& links = AppFramework::GameManager::links();
    links.adsInit = [] { AdsManager::Instance().Init(); };
    links.adsUpdate = [] { AdsManager::Instance().Update(); };
    OpenIAPMananger::links().onCreated = ConnectStore;
}

SdkSession::SdkSession(const Package& package) {
    // Both files are read before anything is installed. A throwing constructor runs no destructor,
    // so a malformed billing file must not leave the ad SDK installed.
    auto ads = ReadScript<sdk::AdScript>(package, kAdsFile, sdk::ParseAdScript);
    auto billing = ReadScript<sdk::BillingScript>(package, kBillingFile, sdk::ParseBillingScript);
    sdk::AdSdk::Install(std::make_shared<sdk::AdSdk>(std::move(ads)));
    sdk::BillingPlugin::Install(std::make_shared<sdk::BillingPlugin>(std::move(billing)));
    RegisterJavaClasses();
}

SdkSession::~SdkSession() {
    sdk::AdSdk::Uninstall();
    sdk::BillingPlugin::Uninstall();
}

}  // namespace qorv_host
