#pragma once
// Animated text and effects placed on object templates: a typewriter, a
// rolling number, a marquee of queued notices, a coin burst and a tile board.
// All run on the main thread from the frame callbacks, routines and tweens of
// the current player; none of them owns the objects it animates (labels,
// templates and coins are engine objects held through Ref, so a destroyed
// one reads as null and is skipped or raises NullReferenceException).
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material.h"
#include "platform/engine/math.h"
#include "platform/engine/ui/text.h"
#include "platform/tween/tween.h"

// Reveals `sContent` fSpeed units per second on the Text of its object, then
// calls onFinish on the frame after the whole text shows. The cut never falls
// between the halves of a surrogate pair (the pair waits until both fit).
class TypeTextWriter : public engine::GameBehaviour {
public:
    float fSpeed = 1;
    // Called after each finished text; set by the script binding (replacing).
    std::function<void()> onFinish;

    // Keeps the elapsed time: a text started while another is being
    // written begins with as many units as the old one had reached.
    void StartEffect(const std::string& str);
    void OnFinish();

    void Awake() override;
    void Update() override;

    bool IsWriting() const { return isActive; }

private:
    float m_Timer = 0;
    std::string sContent;
    std::u16string content16_;
    bool isActive = false;
    engine::Ref<engine::UI::Text> Showtext;
};

// Counts a label up or down to newScore in 0.4 s; the label shows the value
// rounded down ("-3" for -2.5). Rolls queue on one sequence kept for the
// component's life.
class TextRollAnimal : public engine::GameBehaviour {
public:
    engine::Ref<engine::UI::Text> currentScoreText;
    int newScore = 0;

    void RollAnim();
    // Appends a roll of `textLabel` to `sequene` (null: ArgumentNullException).
    void TextRollAnim(const std::shared_ptr<tween::Sequence>& sequene, engine::UI::Text* textLabel, int oldNum,
                      int newNum, float rollTime);

    void Awake() override;
    void OnDestroy() override;

    // The text a rolled value shows.
    static std::string Shown(float value);

private:
    int mOldScore = 0;
    std::shared_ptr<tween::Sequence> mScoreSequence;
};

// A marquee: each queued notice scrolls across m_TxtMsg once, in order; when
// the queue runs dry the object hides itself, and the next AddMessage wakes
// it. The queue exists once Init or AddMessage made it.
class NoticeController : public engine::GameBehaviour {
public:
    static constexpr float kStartX = 780;
    static constexpr float kLeftX = -400;
    static constexpr float kSpeed = 200;  // label units per second

    engine::Ref<engine::UI::Text> m_TxtMsg;

    // Replaces the queue with an empty one (waiting notices are dropped).
    void Init();
    void AddMessage(const std::string& msg);
    // A new scrolling routine, not started.
    engine::Routine Scrolling();

    void Start() override;

    size_t QueuedCount() const { return m_MsgQueue ? m_MsgQueue->size() : 0; }
    bool IsScrolling() const { return isScrolling; }

private:
    std::optional<std::deque<std::string>> m_MsgQueue;
    bool isScrolling = false;
};

// A burst of coins flying from a source point to a target point, spinning.
// One effect at a time per component: a new one stops the running effect and
// destroys its coins.
class CoinsAnimationManager : public engine::GameBehaviour {
public:
    struct Coin {
        bool destory = false;
        float mMoveTime = 0;
        engine::Ref<engine::Transform> mTransform;
        engine::Vector3 mRotateSpeed;
    };

    static constexpr int kMaxCoins = 20;

    std::vector<engine::Ref<engine::GameObject>> mCoinPrefab;
    float mRate = 0.25f;
    float mMoveSpeed = 2;
    float mRotateSpeed = 3;
    engine::Ref<engine::Camera> uiCameras;

    // 0 when no component has started; otherwise its BeginAnimation.
    static float Play(int type, engine::Vector3 source, engine::Vector3 target, int count);
    // Returns the flight time in seconds. A `type` outside mCoinPrefab (or
    // a missing template, or a speed that is not positive) logs an error,
    // starts nothing and returns 0.
    float BeginAnimation(int type, engine::Vector3 source, engine::Vector3 target, int count);

    void Start() override;
    void OnDestroy() override;

    size_t CoinsInFlight() const { return coins.size(); }
    static CoinsAnimationManager* CurrentForTests();
    static void ResetForTests();

private:
    engine::Routine OnAnimation(float flyTime, int type, engine::Vector3 sourceIn, engine::Vector3 targetIn,
                                int count);
    void StopEffect();

    std::vector<Coin> coins;
    engine::RoutineHandle effect_;
};

// Builds a 30 x 30 isometric checkerboard of copies of titleObj under
// parentObj when it starts.
class TitleBuild : public engine::GameBehaviour {
public:
    static constexpr int kRows = 30;
    static constexpr int kColumns = 30;

    engine::Ref<engine::GameObject> parentObj;
    engine::Ref<engine::GameObject> titleObj;
    float tileWidth = 0.496f;
    float tileHeight = 0.402f;

    void TitleMapBuild();
    void Start() override;

private:
    engine::Material* TemplateMaterial() const;
};

// Template fields of the five components for the prefab loader.
void RegisterTextEffectClasses();
