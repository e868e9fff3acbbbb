#pragma once
// Script bindings of the platform bridges (ads, store, device facts, QQ
// join); idempotent. Binding only: the host wires the bridges to the SDKs
// and to GameManager elsewhere (app/sdk_wiring.h).
void RegisterBridgesBindings();
