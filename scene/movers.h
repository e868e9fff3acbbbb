#pragma once
// Decorative motions of scene objects, all run by the tween list: movers that
// swing one local coordinate back and forth, and scale pulses.
//
// Lifetime: every tween targets the object's transform, so a motion lives as
// long as its node. Killing the node's tweens (tween::Kill(transform)) ends a
// mover for good: its next leg is started only by the completion of the
// current one. Completion callbacks hold weak handles, so a destroyed node or
// component starts nothing and touches nothing.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"

// Ping-pong on local X between the start value x0 and x0 + m_offset.
class RLMoveSelf : public engine::GameBehaviour {
public:
    float m_time = 1.5f;
    float m_offset = 25;

    void Start() override;
};

// Ping-pong on local Z between z0 and z0 + m_offset.
class UpDownSelfMove : public engine::GameBehaviour {
public:
    float m_time = 1.5f;
    float m_offset = 25;

    void Start() override;
};

// After delTime seconds: local Z to z0 + m_offsetz, then ping-pong between
// z0 + m_offsetz and z0 - m_offsetz.
class RoundMoveSelf : public engine::GameBehaviour {
public:
    float m_time = 1.5f;
    float m_offsetz = 5;
    float delTime = 0;

    void Start() override;

private:
    engine::Routine Run();
};

// RoundMoveSelf along local X.
class RoundXMoveSelf : public engine::GameBehaviour {
public:
    float m_time = 1.5f;
    float m_offsetx = 5;
    float delTime = 0;

    void Start() override;

private:
    engine::Routine Run();
};

// On about seven objects in ten: a linear back-and-forth of the local position
// to start + offPoint, each leg a random 0.5 to 0.9 s, for ever.
class UpDownMove : public engine::GameBehaviour {
public:
    // Offset of the far end; replaced by the far end itself when the motion starts.
    engine::Vector3 offPoint;

    void Start() override;
    float moveTime() const { return moveTime_; }

private:
    float moveTime_ = 0;
};

// A linear back-and-forth of the local scale between the current scale and
// `scale`, each leg moveTime seconds, for ever.
class ScaleAction : public engine::GameBehaviour {
public:
    float delyTime = 0;  // not read here
    engine::Vector3 scale{1.2f, 1.2f, 1.2f};
    float moveTime = 0.9f;

    void Start() override;
    // Scale back to one; the pulse goes on.
    void Reset();
};

// The pulse of a selected animal, started and reset by scripts.
class SelectAnimal : public engine::GameBehaviour {
public:
    float delyTime = 0;  // not read here; scripts may
    engine::Vector3 scale{1.4f, 1.4f, 1.4f};

    void StartSmallAction() { Pulse(moveSmallTime_); }
    void StartBigAction() { Pulse(moveBigTime_); }
    // Stops the node's tweens (not completing them) and scales back to one.
    void Reset();

private:
    void Pulse(float legSeconds);
    float moveSmallTime_ = 0.2f;
    float moveBigTime_ = 0.1f;
};

namespace scene {
// Template fields of the movers and pulses (idempotent).
void RegisterMoverClasses();
}  // namespace scene
