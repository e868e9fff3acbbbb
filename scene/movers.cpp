/*
 * Moves or scales objects back and forth with tweens, in two ways. The single-axis movers chain
 * separate legs through PingPong, each completion starting the opposite leg; the round movers
 * first wait and run a leg that fixes the two ends. The others start one tween with endless yoyo
 * loops and leave the repeating to the tween library. RegisterMoverClasses makes their settings
 * available to templates.
 */
#include "scene/movers.h"

#include "platform/engine/class_registry.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween.h"

namespace {

using Setter = tween::TweenPtr (*)(engine::Transform*, float, float);

// One leg towards `to`; its completion starts the leg back towards `back`.
// The self handle stops the chain once the component is gone.
template <class M>
void PingPong(M* self, Setter move, float to, float back, float seconds) {
    engine::Ref<M> ref(self);
    move(self->transform(), to, seconds)->OnComplete([ref, move, to, back, seconds] {
        // The ends swap on each leg and are passed as absolute coordinates, so the path does not
        // drift however long the chain runs.
        if (M* m = ref.get()) PingPong(m, move, back, to, seconds);
    });
}

// The wait before a round mover starts: frame by frame, in scaled time.
engine::Routine WaitFrames(float seconds) {
    float waited = 0;
    // Tested before the first wait, so a zero or negative delay costs no frame. With 0.02 s frames
    // a delay of 0.05 waits three frames; while the delta is zero the wait does not advance.
    while (waited < seconds) {
        waited += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
}

float LocalX(const engine::Transform& t) { return t.localPosition().x; }
float LocalZ(const engine::Transform& t) { return t.localPosition().z; }

// The first leg to s + offset; on its completion the far end is the value
// then minus twice the offset, and the ping-pong runs between the two.
template <class M>
void RoundFirstLeg(M* self, Setter move, float (*read)(const engine::Transform&), float offset, float seconds) {
    engine::Ref<M> ref(self);
    const float start = read(*self->transform());
    move(self->transform(), start + offset, seconds)->OnComplete([ref, move, read, offset, seconds] {
        M* m = ref.get();
        if (!m) return;
        // Read on completion, not carried over from the start. From 1 with offset 2 the first leg
        // ends at 3, and the ping-pong then runs between -1 and 3, centred on the starting point.
        // Those later legs cover twice the distance in the same time.
        const float here = read(*m->transform());
        PingPong(m, move, here - 2 * offset, here, seconds);
    });
}

}  // namespace

void RLMoveSelf::Start() {
    const float x0 = transform()->localPosition().x;
    // With x0 = 2 and m_offset = 3 the object goes to 5, 2, 5 and so on in local space; both ends
    // are fixed here, at start.
    PingPong(this, &tween::LocalMoveX, x0 + m_offset, x0, m_time);
}

void UpDownSelfMove::Start() {
    const float z0 = transform()->localPosition().z;
    PingPong(this, &tween::LocalMoveZ, z0 + m_offset, z0, m_time);
}

void RoundMoveSelf::Start() { StartRoutine(Run()); }

engine::Routine RoundMoveSelf::Run() {
    // The starting coordinate is read after this wait, so a move made by other code during the
    // delay shifts the whole path.
    co_await WaitFrames(delTime);
    RoundFirstLeg(this, &tween::LocalMoveZ, &LocalZ, m_offsetz, m_time);
}

void RoundXMoveSelf::Start() { StartRoutine(Run()); }

engine::Routine RoundXMoveSelf::Run() {
    co_await WaitFrames(delTime);
    RoundFirstLeg(this, &tween::LocalMoveX, &LocalX, m_offsetx, m_time);
}

void UpDownMove::Start() {
    const float r = engine::Random::Range(0.0f, 100.0f);
    // About three objects in ten stop here and stay still, with offPoint left as configured.
    if (r <= 30) return;
    moveTime_ = engine::Random::Range(0.5f, 0.9f);
    // The field changes meaning here, from an offset to the absolute local target. Running this
    // twice would add the position a second time.
    offPoint = transform()->localPosition() + offPoint;
    tween::LocalMove(transform(), offPoint, moveTime_)
        ->SetEase(tween::Ease::Linear)
        .SetLoops(-1, tween::LoopType::Yoyo);
}

void ScaleAction::Start() {
    tween::Scale(transform(), scale, moveTime)->SetEase(tween::Ease::Linear).SetLoops(-1, tween::LoopType::Yoyo);
}

void ScaleAction::Reset() { transform()->set_localScale(engine::Vector3::one()); }

void SelectAnimal::Reset() {
    // The tween has to stop before the scale is restored, or its next step would overwrite the
    // value set below.
    tween::Kill(transform());
    transform()->set_localScale(engine::Vector3::one());
}

void SelectAnimal::Pulse(float legSeconds) {
    // Clears the previous pulse first, so repeated calls do not stack tweens and each pulse swings
    // between a scale of one and `scale`.
    Reset();
    tween::Scale(transform(), scale, legSeconds)->SetEase(tween::Ease::Linear).SetLoops(-1, tween::LoopType::Yoyo);
}

namespace scene {

void RegisterMoverClasses() {
    auto& r = engine::ClassRegistry::Instance();
    r.RegisterComponent<RLMoveSelf>("RLMoveSelf").Field("m_time", &RLMoveSelf::m_time).Field("m_offset", &RLMoveSelf::m_offset);
    r.RegisterComponent<UpDownSelfMove>("UpDownSelfMove")
        .Field("m_time", &UpDownSelfMove::m_time)
        .Field("m_offset", &UpDownSelfMove::m_offset);
    r.RegisterComponent<RoundMoveSelf>("RoundMoveSelf")
        .Field("m_time", &RoundMoveSelf::m_time)
        .Field("m_offsetz", &RoundMoveSelf::m_offsetz)
        .Field("delTime", &RoundMoveSelf::delTime);
    r.RegisterComponent<RoundXMoveSelf>("RoundXMoveSelf")
        .Field("m_time", &RoundXMoveSelf::m_time)
        .Field("m_offsetx", &RoundXMoveSelf::m_offsetx)
        .Field("delTime", &RoundXMoveSelf::delTime);
    // Only the offset is configurable; the leg time is drawn at random in Start.
    r.RegisterComponent<UpDownMove>("UpDownMove").Field("offPoint", &UpDownMove::offPoint);
    r.RegisterComponent<ScaleAction>("ScaleAction")
        .Field("delyTime", &ScaleAction::delyTime)
        .Field("scale", &ScaleAction::scale)
        .Field("moveTime", &ScaleAction::moveTime);
    r.RegisterComponent<SelectAnimal>("SelectAnimal")
        .Field("delyTime", &SelectAnimal::delyTime)
        .Field("scale", &SelectAnimal::scale);
}

}  // namespace scene
