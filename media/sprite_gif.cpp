#include "media/sprite_gif.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

void SpriteGIF::Awake() {
    image = GetComponent<engine::UI::Image>();
    rt = GetComponent<engine::RectTransform>();
    total = 0;
    for (const Frame& f : frames) total += f.time;
    Reset();
    playing = AutoPlay;
}

void SpriteGIF::Show(int frame) {
    engine::Sprite* sprite = frames[static_cast<size_t>(frame)].sprite.get();
    if (image) image->set_overrideSprite(sprite);
    if (!UseSpriteSize || !sprite || !rt) return;
    const engine::Rect r = sprite->rect();
    rt->SetSizeWithCurrentAnchors(0, r.width);
    rt->SetSizeWithCurrentAnchors(1, r.height);
    // Our sprites keep their pivot normalised to their rect already.
    if (UseSpritePivot) rt->set_pivot(sprite->pivot());
}

void SpriteGIF::Update() {
    if (!playing) return;
    time += engine::Time::deltaTime();
    if (frames.size() < 2 || !(total > 0)) return;
    const int last = static_cast<int>(frames.size()) - 1;
    if (index > last || index < 0) index = 0;
    int i = index;
    // Time left at the previous wrap: a whole pass that takes nothing off
    // (frame times lost in rounding against a long step) would walk forever.
    float atWrap = std::numeric_limits<float>::infinity();
    while (time > frames[static_cast<size_t>(i)].time) {
        time -= frames[static_cast<size_t>(i)].time;
        ++i;
        if (i > last) {
            playing = Loop;
            i = Loop ? 0 : last;
            if (Loop) {
                if (!(time < atWrap)) break;
                atWrap = time;
            }
        }
        if (!Loop && i == last && !playing) {
            // The walk has ended on the last frame: take off whole frame times
            // until the rest fits, at once. A time <= 0 could never fit.
            const float t = frames[static_cast<size_t>(last)].time;
            if (t > 0 && time > t) {
                time -= t * std::floor(time / t);
                if (time <= 0) time += t;  // a whole multiple fits as one frame time
            }
            break;
        }
    }
    if (i != index) {
        Show(i);
        index = i;
    }
}

void SpriteGIF::Play() {
    index = 0;
    playing = true;
}

void SpriteGIF::Stop() { playing = false; }

void SpriteGIF::SetFrame(int frame) {
    if (frame < 0 || frame >= static_cast<int>(frames.size())) {
        engine::Debug::LogWarning("SpriteGIF.SetFrame: frame " + std::to_string(frame) + " is out of range (" +
                                  std::to_string(frames.size()) + " frames)");
        return;
    }
    playing = false;
    Show(frame);
}

void SpriteGIF::Reset() {
    if (!frames.empty()) Show(0);
}
