// Template registration of the GIF player and the sprite-frame animation.
// They are configured in object templates only and are not bound for scripts.
#include "media/bind.h"
#include "media/loopix_image.h"
#include "media/sprite_gif.h"
#include "platform/engine/class_registry.h"

namespace engine {

// A frame in a template: {"sprite": <object reference>, "time": seconds}.
template <>
struct JsonValue<SpriteGIF::Frame> {
    static SpriteGIF::Frame Read(const base::Json& j) {
        if (!j.is_object()) throw base::FormatException("a frame must be an object");
        SpriteGIF::Frame f;
        if (auto it = j.find("sprite"); it != j.end()) f.sprite = JsonValue<Ref<Sprite>>::Read(*it);
        if (auto it = j.find("time"); it != j.end()) f.time = JsonValue<float>::Read(*it);
        return f;
    }
    static base::Json Write(const SpriteGIF::Frame& f) {
        return base::Json{{"sprite", JsonValue<Ref<Sprite>>::Write(f.sprite)}, {"time", JsonValue<float>::Write(f.time)}};
    }
};

}  // namespace engine

void RegisterGifBindings() {
    auto& r = engine::ClassRegistry::Instance();
    r.RegisterComponent<engine::GifImageAspectController>("engine.GifImageAspectController");
    r.RegisterComponent<LoopixImage>("LoopixImage")
        .Field("m_rawImage", &LoopixImage::m_rawImage)
        .Field("m_imgAspectCtrl", &LoopixImage::m_imgAspectCtrl)
        .Field("m_filterMode", &LoopixImage::m_filterMode)
        .Field("m_wrapMode", &LoopixImage::m_wrapMode)
        .Field("m_loadOnStart", &LoopixImage::m_loadOnStart)
        .Field("m_loadOnStartUrl", &LoopixImage::m_loadOnStartUrl)
        .Field("m_outputDebugLog", &LoopixImage::m_outputDebugLog);
    r.RegisterComponent<ExtGifPlayer>("ExtGifPlayer").Field("gif", &ExtGifPlayer::gif);
    r.RegisterComponent<SpriteGIF>("SpriteGIF")
        .Field("UseSpriteSize", &SpriteGIF::UseSpriteSize)
        .Field("UseSpritePivot", &SpriteGIF::UseSpritePivot)
        .Field("Loop", &SpriteGIF::Loop)
        .Field("AutoPlay", &SpriteGIF::AutoPlay)
        .Field("frames", &SpriteGIF::frames);
}
