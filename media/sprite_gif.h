#pragma once
// SpriteGIF: animates an image by swapping its override sprite through a list
// of frames, each shown for its own number of seconds (scaled game time).
// Optionally sizes the rectangle to each sprite and moves its pivot to the
// sprite's.
//
// A long step may pass several frames; only the last one reached is shown.
// Without Loop the walk ends on the last frame and stops playing, also when
// that frame's time is 0 or less (the rest of the step stays in `time`).
// Sprites are held by Ref: a destroyed sprite shows as none. Main thread only.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"

class SpriteGIF : public engine::GameBehaviour {
public:
    struct Frame {
        engine::Ref<engine::Sprite> sprite;
        float time = 0;
    };

    void Awake() override;
    void Update() override;

    void Play();
    void Stop();
    // Shows frame `frame` and stops; `index` is kept. Out of range: a warning, nothing else.
    void SetFrame(int frame);
    void Reset();

    bool UseSpriteSize = true;
    bool UseSpritePivot = false;
    bool Loop = true;
    bool AutoPlay = true;
    std::vector<Frame> frames;

    // For tests: the walk's state.
    int currentIndex() const { return index; }
    float timeInFrame() const { return time; }
    float totalTime() const { return total; }
    bool isPlaying() const { return playing; }

private:
    void Show(int frame);

    engine::Ref<engine::UI::Image> image;
    engine::Ref<engine::RectTransform> rt;
    int index = 0;
    float time = 0;
    float total = 0;
    bool playing = false;
};
