// The toast service shows, logs and keeps nothing.
#include <gtest/gtest.h>

#include "bridges_test_support.h"

namespace {

class ToastTest : public bridges_test::BridgeFixture {};

// Removes the fixture's observer first, so showing a toast must also work with nobody listening.
// Neither the calls nor the following frame may log a line or create a game object.
TEST_F(ToastTest, OneInstanceThatLeavesNoTrace) {
    EXPECT_EQ(&ToastManager::Instance(), &ToastManager::Instance());
    ToastManager::SetObserverForTests(nullptr);
    for (const char* text : {"", "OnRewardVideoCached", "请先加载广告或等广告加载完成"}) {
        SCOPED_TRACE(text);
        ToastManager::Instance().ShowToast(text);
    }
    player_.Frame(0.02);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(player_.gameObjectCount(), 0u);
}

}  // namespace
