// Script side of the movers: the selection pulse and the billboards as
// scripts use them, and the template classes the scene loader fills.
#include "scene/bind_movers.h"

#include <gtest/gtest.h>

#include <span>

#include "platform/engine/camera.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"
#include "platform/script/runtime.h"
#include "platform/script/ui_core_bindings.h"
#include "platform/tween/tween.h"
#include "scene/billboard.h"
#include "scene/movers.h"

namespace {

// Runs small Lua functions against real components and then checks the result from C++, both on
// the component and on its transform. The fixture registers the UI core and mover bindings before
// it binds the classes and starts the runtime, and the tests then load their functions with
// DoString. The last test leaves scripts aside and creates components through the class registry,
// filling their fields from JSON.
class SceneMoverBindTest : public ::testing::Test {
protected:
    engine::Player player;
    script::Runtime rt;
    void SetUp() override {
        script::RegisterUICoreBindings();
        scene::RegisterSceneMoverBindings();
        rt.BindClasses();
        rt.Start();
    }
    template <class T>
    std::vector<script::Value> Call(const char* fn, T* a, T* b) {
        // The two pointers are converted separately, so passing the same object twice lets a
        // script check that both values compare equal.
        const script::Value args[] = {script::ValueOf<T*>::To(a), script::ValueOf<T*>::To(b)};
        return rt.GetFunction(fn).Invoke(std::span<const script::Value>(args, 2));
    }
};

TEST_F(SceneMoverBindTest, ScriptsStartAndResetTheSelectionPulse) {
    auto* go = engine::GameObject::Create("pet");
    auto* s = go->AddComponent<SelectAnimal>();
    rt.DoString(
        "function run(a, same)\n"
        "  a.delyTime = 0.5\n"
        "  a.scale = Vector3.New(2, 2, 2)\n"
        "  a:StartSmallAction()\n"
        "  a:StartBigAction()\n"
        "  return a == same, a.delyTime, a.scale.x\n"
        "end\n"
        "function stop(a) a:Reset() end");
    auto r = Call<SelectAnimal>("run", s, s);
    // An ASSERT, because the indexing below would read past the end if the script returned fewer
    // values.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(s->delyTime, 0.5f);
    EXPECT_EQ(s->scale, (engine::Vector3{2, 2, 2}));
    // Both actions were started, but one tween is left: the big action replaces the small one
    // instead of running beside it.
    EXPECT_EQ(tween::ActiveCount(), 1u);
    player.Frame(0.05);
    // The big action's first leg takes 0.1 s from 1 to the scale of 2, so 0.05 s gives 1 + 1 * 0.5
    // = 1.5. The small action's 0.2 s leg would have given 1.25.
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.5f);
    Call<SelectAnimal>("stop", s, s);
    EXPECT_EQ(tween::ActiveCount(), 0u);
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3::one());
}

TEST_F(SceneMoverBindTest, ScriptsTweenAndRootTheBillboards) {
    auto* camGo = engine::GameObject::Create("cam");
    camGo->set_tag("MainCamera");
    camGo->AddComponent<engine::Camera>();
    auto* owner = engine::GameObject::Create("owner");
    auto* root = engine::GameObject::Create("root");
    owner->transform()->set_position({0, 0, 6});
    auto* label = engine::GameObject::Create("label");
    label->transform()->SetParent(owner->transform());
    auto* f = label->AddComponent<Billboard3DUIFollow>();
    rt.DoString(
        "function run(b, root)\n"
        "  b:Tween(0, 1, 0, 3, 0.2)\n"
        "  b:TweenY(5, 6, 1)\n"
        "  b.TransRoot = root\n"
        "  return (pcall(function() return b.TransRoot end))\n"
        "end");
    const script::Value args[] = {script::ValueOf<Billboard3DUIFollow*>::To(f),
                                  script::ValueOf<engine::Transform*>::To(root->transform())};
    auto r = rt.GetFunction("run").Invoke(std::span<const script::Value>(args, 2));
    // In Lua, the parentheses around pcall cut its results to the first, so the status comes back
    // without the error message and exactly one value is expected.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].AsBool());  // write-only: reading it is an error
    // Tween puts its start value into Y at once, before a frame has run. The later TweenY call,
    // with its start of 5, does not show here.
    EXPECT_EQ(f->Y, 1);
    player.Frame(0.1);
    // Half of the 0.2 s has passed: 1 + (3 - 1) * 0.5 = 2. Getting the full 2 also shows that the
    // follow lag does not slow the tweened offset.
    EXPECT_NEAR(label->transform()->position().y, 2, 1e-5);
    EXPECT_NEAR(label->transform()->position().z, 6, 1e-5);
}

TEST_F(SceneMoverBindTest, TemplateClassesTakeTheirFields) {
    struct Case {
        const char* cls;
        const char* fields;
    } cases[] = {
        {"RLMoveSelf", R"({"m_time": 2, "m_offset": 3})"},
        {"UpDownSelfMove", R"({"m_time": 2, "m_offset": 3})"},
        {"RoundMoveSelf", R"({"m_time": 2, "m_offsetz": 3, "delTime": 1})"},
        {"RoundXMoveSelf", R"({"m_time": 2, "m_offsetx": 3, "delTime": 1})"},
        {"UpDownMove", R"({"offPoint": [0, 1, 0]})"},
        {"ScaleAction", R"({"delyTime": 1, "scale": [2, 2, 2], "moveTime": 0.5})"},
        {"SelectAnimal", R"({"delyTime": 1, "scale": [2, 2, 2]})"},
        {"Billboard3DUI", R"({"X": 1, "Y": 2})"},
        {"Billboard3DUIFollow", R"({"X": 1, "Y": 2, "followSpeed": 0.5})"},
        {"ConnectedLinePointsObjects", R"({"m_Paths": []})"},
        {"DoPlayer", R"({"mTime": 0.5})"},
        {"Cube", R"({})"},
        {"CamTest", R"({"_distance": 4, "_height": 2})"},
    };
    auto& reg = engine::ClassRegistry::Instance();
    // Most rows check that the class can be found by name, can be added to an object and accepts
    // its fields without throwing. The two classes looked up after the loop also have stored
    // values compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const engine::ClassInfo* info = reg.Find(c.cls);
        // A failed ASSERT leaves the whole test, so a missing class also ends the rows after it,
        // but info is never dereferenced as null.
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(info->addComponent);
        // The object is named after its class, and the lookups after the loop rely on that name to
        // find it again.
        auto* go = engine::GameObject::Create(c.cls);
        engine::Component* comp = info->addComponent(*go);
        ASSERT_NE(comp, nullptr);
        EXPECT_NO_THROW(reg.SetFields(*comp, *info, base::Json::parse(c.fields)));
    }
    auto* m = engine::GameObject::Find("RoundXMoveSelf")->GetComponent<RoundXMoveSelf>();
    EXPECT_EQ(m->m_offsetx, 3);
    EXPECT_EQ(m->delTime, 1);
    auto* b = engine::GameObject::Find("Billboard3DUIFollow")->GetComponent<Billboard3DUIFollow>();
    EXPECT_EQ(b->followSpeed, 0.5f);
    EXPECT_EQ(b->Y, 2);
}

}  // namespace
