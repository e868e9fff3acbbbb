/*
 * Drives on-screen effects from frame callbacks, routines and tweens: text typed out unit by unit,
 * a number rolled on a label, queued notices scrolled one after another, coins flown between two
 * points, and a tile board laid out at start. The typewriter works off a timer in Update, while
 * notices and coins each run a routine that loops until its work is used up. The components do not
 * call one another. Only the coin effect has a process-wide entry, Play, which forwards to the
 * component held in the shared state. The registration at the end exposes the tunable members to
 * templates by name.
 */
#include "ui/text_effects.h"

#include <cmath>
#include <string>

#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/random.h"
#include "platform/engine/renderer.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

using engine::Debug;
using engine::Ref;
using engine::Vector3;

namespace {

const std::string kTraceMark(24, '@');

// A character outside the basic plane takes two UTF-16 units, and this picks out the first of
// them. Update uses it to see whether a cut would fall inside such a pair.
bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }

// Units of `length` revealed after `seconds` at `speed`, cut toward zero;
// done in double so no float-to-int cast leaves the int range.
size_t RevealedUnits(float speed, float seconds, size_t length) {
    // Speed 2.5 after 1.5 s gives 3.75, so 3 units show. The comparison with the length comes
    // before the cast, so a huge or infinite product returns the length and is never cast.
    double n = static_cast<double>(speed) * static_cast<double>(seconds);
    if (!(n > 0)) return 0;  // negative or NaN
    if (n >= static_cast<double>(length)) return length;
    return static_cast<size_t>(n);
}

// The component is held through a Ref, so one that has been destroyed reads as null here and Play
// then returns 0.
struct State {
    Ref<CoinsAnimationManager> instance;
};

// The static is built on the first call, so its use does not depend on the order in which other
// globals are initialised.
State& S() {
    static State s;
    return s;
}

}  // namespace

// ---- TypeTextWriter ----

void TypeTextWriter::Awake() { Showtext = GetComponent<engine::UI::Text>(); }

void TypeTextWriter::StartEffect(const std::string& str) {
    isActive = true;
    sContent = str;
    // The text is kept in two forms: UTF-16 so that a prefix can be cut by unit, and the given
    // string to compare with the label and to write at the end.
    content16_ = base::text::ToUtf16(str);
    Debug::Log("lenth++" + std::to_string(content16_.size()));
    Showtext->set_text("");
}

// Calling this in the middle of a text shows the rest at once. The flag and timer are cleared
// before the callback runs, so the callback may call StartEffect: the next text then begins from
// zero and stays active.
void TypeTextWriter::OnFinish() {
    isActive = false;
    m_Timer = 0;
    Showtext->set_text(sContent);
    if (onFinish) onFinish();
}

void TypeTextWriter::Update() {
    if (!isActive) return;
    // The label itself is the finish signal: one frame writes the whole text, the next finds it
    // equal and finishes. An empty text matches the blank label left by StartEffect, so it
    // finishes on the first Update.
    if (Showtext->text() == sContent) {
        OnFinish();
        return;
    }
    // Take a letter, a paired character and another letter, 4 units in all: n = 2 ends on the
    // first half of the pair and drops to 1, while n = 3 stands. The full length is not cut back,
    // so the last write is the complete text. With fSpeed at zero or below, n stays 0 and a
    // non-empty text is not revealed.
    size_t n = RevealedUnits(fSpeed, m_Timer, content16_.size());
    // Half a pair would show as a broken character; it waits for its mate.
    if (n > 0 && n < content16_.size() && IsHighSurrogate(content16_[n - 1])) --n;
    Showtext->set_text(base::text::ToUtf8(std::u16string_view(content16_).substr(0, n)));
    // Time is added after drawing, so a text started with the timer at zero spends its first
    // Update blank.
    m_Timer += engine::Time::deltaTime();
}

// ---- TextRollAnimal ----

void TextRollAnimal::Awake() {
    mScoreSequence = tween::MakeSequence();
    // Kept after it completes, so later rolls can still be appended.
    mScoreSequence->SetAutoKill(false);
    mScoreSequence->SetTarget(this);
}

void TextRollAnimal::OnDestroy() {
    // Auto-kill is off, so the sequence is ended by hand here. It is still null if Awake has not
    // run.
    if (mScoreSequence) mScoreSequence->Kill();
}

std::string TextRollAnimal::Shown(float value) {
    // The tween only moves between two ints, so the floor fits a long long.
    return std::to_string(static_cast<long long>(std::floor(static_cast<double>(value))));
}

void TextRollAnimal::RollAnim() {
    // The old score moves on as soon as the roll is queued, not when it ends. With scores 50 and
    // then 80 set in quick succession, the queue holds 0 to 50 followed by 50 to 80, so the label
    // does not jump between rolls.
    TextRollAnim(mScoreSequence, currentScoreText.get(), mOldScore, newScore, 0.4f);
    mOldScore = newScore;
}

void TextRollAnimal::TextRollAnim(const std::shared_ptr<tween::Sequence>& sequene, engine::UI::Text* textLabel,
                                  int oldNum, int newNum, float rollTime) {
    if (!sequene) throw base::ArgumentNullException("sequene");
    // The running value lives on the heap because both lambdas share it and outlast this call; a
    // local variable would be gone by the time the tween reads it.
    auto value = std::make_shared<float>(static_cast<float>(oldNum));
    // The setter tests this Ref on each step, so a label destroyed during a roll is no longer
    // written while the tween runs on to its end.
    Ref<engine::UI::Text> label = textLabel;
    auto roll = tween::To([value] { return *value; },
                          [value, label](float v) {
                              *value = v;
                              if (label) label->set_text(Shown(v));
                          },
                          static_cast<float>(newNum), rollTime);
    sequene->Append(roll);
}

// ---- NoticeController ----

void NoticeController::Start() {
    // A notice that woke the object before its first start already made
    // the queue; a second Init here would drop what it is waiting on.
    if (!m_MsgQueue) Init();
}

void NoticeController::Init() {
    Debug::Log("Init Script" + kTraceMark);
    m_MsgQueue.emplace();
}

void NoticeController::AddMessage(const std::string& msg) {
    Debug::Log("Enter Addmessage" + kTraceMark);
    // Waking a hidden object starts with a fresh queue. Init has to come before the push below, or
    // it would throw away the message being added.
    if (!gameObject()->activeSelf()) {
        Debug::Log("不存在激活" + kTraceMark);
        gameObject()->SetActive(true);
        Init();
    }
    // Covers an object that is already active but whose Start has not run yet.
    if (!m_MsgQueue) m_MsgQueue.emplace();
    m_MsgQueue->push_back(msg);
    Debug::Log("入队列" + kTraceMark);
    // While a notice is scrolling, the running routine's loop picks up the new message by itself,
    // so no second routine is started to move the same label.
    if (!isScrolling) StartRoutine(Scrolling());
}

engine::Routine NoticeController::Scrolling() {
    while (m_MsgQueue && !m_MsgQueue->empty()) {
        // The notice leaves the queue before it scrolls, so QueuedCount does not include the one
        // on screen.
        std::string msg = std::move(m_MsgQueue->front());
        m_MsgQueue->pop_front();
        m_TxtMsg->set_text(msg);
        // The width is read after the text is set, because it has to belong to this notice and not
        // the previous one.
        float width = m_TxtMsg->preferredWidth();
        // A text 200 wide gives 200 + 780 + 400 = 1380, and at 200 per second a duration of 6.9 s.
        // The tween and the wait below share that duration, so the next notice does not take over
        // the label while this one is moving.
        float distance = width + (kStartX - kLeftX);
        float duration = distance / kSpeed;
        isScrolling = true;

        Debug::Log("0");
        engine::Transform* t = m_TxtMsg->transform();
        Vector3 p = t->localPosition();
        t->set_localPosition({kStartX, p.y, p.z});
        tween::LocalMoveX(t, -distance, duration)->SetEase(tween::Ease::Linear);
        co_await engine::WaitForSeconds{duration};
        co_await engine::NextFrame{};
    }
    // The flag drops before the object is hidden, so the next AddMessage finds it inactive, wakes
    // it and starts a new routine.
    isScrolling = false;
    gameObject()->SetActive(false);
}

// ---- CoinsAnimationManager ----

CoinsAnimationManager* CoinsAnimationManager::CurrentForTests() { return S().instance.get(); }

void CoinsAnimationManager::ResetForTests() { S() = State{}; }

// With several components, the one that started last is the one Play uses.
void CoinsAnimationManager::Start() { S().instance = this; }

void CoinsAnimationManager::OnDestroy() {
    // Any such component going clears the current one, as the scripts expect.
    S().instance = nullptr;
    StopEffect();
}

float CoinsAnimationManager::Play(int type, Vector3 source, Vector3 target, int count) {
    CoinsAnimationManager* current = S().instance.get();
    if (!current) return 0;
    return current->BeginAnimation(type, source, target, count);
}

// Stops the routine first, so nothing is moving the coins while they are destroyed and the list is
// emptied. With no effect running it does nothing harmful: the handle is empty and the list has no
// coins.
void CoinsAnimationManager::StopEffect() {
    if (effect_) StopRoutine(effect_);
    effect_ = {};
    for (Coin& c : coins)
        if (c.mTransform) engine::Destroy(c.mTransform->gameObject());
    coins.clear();
}

// The checks come before StopEffect, so a rejected call leaves a running effect alone. The result
// is the flight time of a single coin, not of the whole burst: distance 4 at speed 2 returns 2 s,
// though later coins are still to be launched.
float CoinsAnimationManager::BeginAnimation(int type, Vector3 source, Vector3 target, int count) {
    if (type < 0 || static_cast<size_t>(type) >= mCoinPrefab.size() || !mCoinPrefab[static_cast<size_t>(type)]) {
        Debug::LogError("CoinsAnimationManager: no coin template of type " + std::to_string(type) + " (" +
                        std::to_string(mCoinPrefab.size()) + " templates)");
        return 0;
    }
    // Written as a negation so that NaN is refused along with zero and negative speeds. Infinity
    // is refused separately.
    if (!(mMoveSpeed > 0) || !std::isfinite(mMoveSpeed)) {
        Debug::LogError("CoinsAnimationManager: mMoveSpeed must be positive, is " + std::to_string(mMoveSpeed));
        return 0;
    }
    float flyTime = Vector3::Distance(source, target) / mMoveSpeed;
    // A count of 0 still launches one coin, and 50 is cut to kMaxCoins, 20.
    int n = count < 1 ? 1 : (count > kMaxCoins ? kMaxCoins : count);
    // The coins list is shared: the running effect must not keep moving it.
    StopEffect();
    effect_ = StartRoutine(OnAnimation(flyTime, type, source, target, n));
    return flyTime;
}

// One pass per frame: launch a coin if due, refresh the source point, then move each coin and
// remove those that have arrived. It ends when all launches are used up and the list is empty.
engine::Routine CoinsAnimationManager::OnAnimation(float flyTime, int type, Vector3 sourceIn, Vector3 targetIn,
                                                   int count) {
    Ref<engine::Camera> sceneCamera = engine::Camera::main();
    Ref<engine::Camera> uiCamera = uiCameras;
    Vector3 source = sourceIn;
    Vector3 target = targetIn;
    // Without a scene camera there is nothing to re-express against: the
    // point stays as given.
    bool convert = uiCamera && sceneCamera;
    // The source is stored as a scene-camera point and mapped back to the UI camera each frame, so
    // it follows the scene when that camera moves. The target stays as given.
    if (convert) sourceIn = sceneCamera->ViewportToWorldPoint(uiCamera->WorldToViewportPoint(sourceIn));
    coins.clear();
    float spawnTimer = 0;
    int spawned = 0;

    for (;;) {
        float dt = engine::Time::deltaTime();
        // The first coin leaves at once. With mRate 0.25 and frames of 0.1 s the timer runs 0.25,
        // 0.15, 0.05, -0.05, so the next coin leaves on the fourth frame after it.
        if (spawned < count && spawnTimer <= 0) {
            Vector3 spin{engine::Random::Range(0.0f, 360.0f), engine::Random::Range(0.0f, 360.0f),
                         engine::Random::Range(0.0f, 360.0f)};
            Coin coin;
            coin.mRotateSpeed = spin * mRotateSpeed;
            Ref<engine::GameObject> prefab = mCoinPrefab.at(static_cast<size_t>(type));
            auto* copy = dynamic_cast<engine::GameObject*>(engine::Instantiate(prefab.get()));
            if (copy) {
                copy->transform()->set_position(source);
                copy->transform()->set_rotation(engine::Random::rotation());
                coin.mTransform = copy->transform();
                coins.push_back(coin);
            }
            spawnTimer = mRate;
            // Counted even when the copy failed, otherwise the loop would never reach its end.
            ++spawned;
        } else {
            spawnTimer -= dt;
        }

        if (convert && uiCamera && sceneCamera)
            source = uiCamera->ViewportToWorldPoint(sceneCamera->WorldToViewportPoint(sourceIn));

        // Runs from the back so that erasing an element does not shift those still to be visited.
        for (size_t i = coins.size(); i-- > 0;) {
            Coin& c = coins[i];
            if (c.destory) continue;
            if (!c.mTransform) {  // destroyed by someone else
                coins.erase(coins.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            c.mTransform->set_position(Vector3::Lerp(source, target, c.mMoveTime));
            c.mTransform->Rotate(c.mRotateSpeed * dt);
            // A zero flight (source on target) lands at once.
            c.mMoveTime += flyTime > 0 ? dt / flyTime : 1.0f;
            if (c.mMoveTime >= 1) {
                c.destory = true;
                // The object is fetched before the erase, because c refers into the vector and is
                // no longer valid after it.
                engine::GameObject* go = c.mTransform->gameObject();
                coins.erase(coins.begin() + static_cast<std::ptrdiff_t>(i));
                engine::Destroy(go);
            }
        }

        if (spawned >= count && coins.empty()) break;
        co_await engine::NextFrame{};
    }
    // Clears the handle of the finished routine, so a later StopEffect has nothing to stop.
    effect_ = {};
}

// ---- TitleBuild ----

void TitleBuild::Start() { TitleMapBuild(); }

// Returns null when the template lacks the child, the renderer or the material.
engine::Material* TitleBuild::TemplateMaterial() const {
    engine::Transform* mark = titleObj->transform()->Find("linxing");
    if (!mark) return nullptr;
    auto* renderer = mark->GetComponent<engine::Renderer>();
    return renderer ? renderer->material() : nullptr;
}

// Each call adds 900 new tiles and removes none. An exception leaves the tiles built so far in
// place.
void TitleBuild::TitleMapBuild() {
    const engine::Color kMarked{100, 224, 2, 1};
    for (int h = 0; h < kRows; ++h) {
        for (int l = 0; l < kColumns; ++l) {
            auto* tile = dynamic_cast<engine::GameObject*>(engine::Instantiate(titleObj.operator->()));
            if (!tile) throw base::InvalidOperationException("TitleBuild: the tile template could not be copied");
            tile->set_name("h:" + std::to_string(h) + "l:" + std::to_string(l));
            engine::Transform* mark = tile->transform()->Find("linxing");
            if (!mark) throw base::NullReferenceException("TitleBuild: the tile has no child \"linxing\"");
            Ref<engine::Renderer> renderer = mark->GetComponent<engine::Renderer>();
            Ref<engine::Material> shared = renderer->material();
            // A copy whose renderer came without a material takes the template's.
            if (!shared) shared = TemplateMaterial();
            // Each tile gets its own material: copies share the template's.
            engine::Material* own = engine::Material::Create(*shared);
            // Neighbours differ in the parity of h + l: tile (0,0) takes kMarked, while (0,1) and
            // (1,0) are white.
            own->set_color((h + l) % 2 == 1 ? engine::Color{1, 1, 1, 1} : kMarked);
            renderer->set_material(own);
            tile->transform()->SetParent(parentObj->transform(), false);
            // Rows step right and columns step left, both moving down z, which forms a diamond.
            // With the default sizes (0,0) lies at x 0, z -0.201, while (1,0) and (0,1) lie at x
            // 0.248 and -0.248, both at z -0.402.
            tile->transform()->set_position({tileWidth * h * 0.5f - tileWidth * l * 0.5f, 0.1f,
                                             -(tileHeight * (h + 1) * 0.5f + tileHeight * l * 0.5f)});
        }
    }
}

// ---- templates ----

void RegisterTextEffectClasses() {
    // The strings are the names under which templates refer to the fields, so renaming a member
    // must not change its string.
    auto& r = engine::ClassRegistry::Instance();
    r.RegisterComponent<TypeTextWriter>("TypeTextWriter").Field("fSpeed", &TypeTextWriter::fSpeed);
    r.RegisterComponent<TextRollAnimal>("TextRollAnimal")
        .Field("currentScoreText", &TextRollAnimal::currentScoreText)
        .Field("newScore", &TextRollAnimal::newScore);
    r.RegisterComponent<NoticeController>("NoticeController").Field("m_TxtMsg", &NoticeController::m_TxtMsg);
    r.RegisterComponent<CoinsAnimationManager>("CoinsAnimationManager")
        .Field("mCoinPrefab", &CoinsAnimationManager::mCoinPrefab)
        .Field("mRate", &CoinsAnimationManager::mRate)
        .Field("mMoveSpeed", &CoinsAnimationManager::mMoveSpeed)
        .Field("mRotateSpeed", &CoinsAnimationManager::mRotateSpeed)
        .Field("uiCameras", &CoinsAnimationManager::uiCameras);
    r.RegisterComponent<TitleBuild>("TitleBuild")
        .Field("parentObj", &TitleBuild::parentObj)
        .Field("titleObj", &TitleBuild::titleObj)
        .Field("tileWidth", &TitleBuild::tileWidth)
        .Field("tileHeight", &TitleBuild::tileHeight);
}
