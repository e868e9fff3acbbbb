#pragma once
// The host's side of the platform bridges: the simulated SDKs, the Java
// classes the bridges call, and the links that start-up and the store
// component follow.
#include "app/package.h"

namespace qorv_host {

// Fills GameManager's adsInit / adsUpdate links (the ad facade's Init at the
// end of start-up, its Update every frame) and OpenIAPMananger's creation
// link (connect the new component's handlers to the billing plug-in and
// initialise the plug-in the first time). Idempotent.
void WireBridges();

// For the life of one run: installs the ad SDK and the billing plug-in with
// the answers of the package's optional "data/sdk/ads.json" and
// "data/sdk/billing.json", and registers the Java classes (the QQ joiner,
// which answers false: there is no QQ app on the host; the player class with
// an activity that has "startSpeechListener"). Construct it after the player
// and let it end first: its destructor shuts both SDKs down, joining their
// threads, so no answer reaches a player that is gone.
// A malformed file throws PackageError naming it.
class SdkSession {
public:
    explicit SdkSession(const Package& package);
    ~SdkSession();
    SdkSession(const SdkSession&) = delete;
    SdkSession& operator=(const SdkSession&) = delete;
};

}  // namespace qorv_host
