#pragma once
// LoopixImage: plays an animated GIF on a raw image, one texture per frame,
// each shown for its own delay, as many passes as the GIF's loop count says
// (0: endless). ExtGifPlayer starts one from a text asset of its template.
//
// Loading (a web address, a streaming-assets file, or bytes) and decoding run
// as routines of the component and stop with it; a decode stopped that way
// destroys the textures it made, and the web request of a stopped load is
// aborted. The component owns the frames it holds: Clear, a completion that
// replaces them and the component's destruction destroy their textures.
//
// Failures are logged (engine log) and leave the component usable; nothing
// here throws out of a member. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/bundle_file.h"
#include "platform/engine/component.h"
#include "platform/engine/gif_decoder.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui/image.h"

class LoopixImage : public engine::GameBehaviour {
public:
    enum class State : int { None = 0, Loading = 1, Ready = 2, Playing = 3, Pause = 4 };

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetGifFromUrl(const std::string& url, bool autoPlay);
    engine::Routine SetGifFromUrlCoroutine(std::string url, bool autoPlay);
    void SetGifBytes(const std::vector<uint8_t>& bytes, bool autoPlay);
    void Clear();
    void Play();
    void Stop();
    void Pause();
    void Resume();

    State nowState() const { return nowState_; }
    int loopCount() const { return loopCount_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The address a load of `url` reads: `url` itself for a web address, else
    // the file under the streaming-assets folder ("file:///abs/path"); a folder
    // that is already a URL (an Android package) is joined as it is.
    static std::string AddressFor(const std::string& url);

    // Template settings.
    engine::Ref<engine::UI::RawImage> m_rawImage;
    engine::Ref<engine::GifImageAspectController> m_imgAspectCtrl;
    engine::FilterMode m_filterMode = engine::FilterMode::Bilinear;
    engine::TextureWrapMode m_wrapMode = engine::TextureWrapMode::Clamp;
    bool m_loadOnStart = false;
    std::string m_loadOnStartUrl;
    bool m_outputDebugLog = false;

    // For tests: the playback state.
    const std::optional<std::vector<engine::GifDecoder::Frame>>& frames() const { return m_gifTextureList; }
    int frameIndex() const { return m_gifTextureIndex; }
    int completedLoops() const { return m_nowLoopCount; }
    float dueTime() const { return m_delayTime; }

private:
    engine::GifDecoder::Completion Completion(bool autoPlay);
    void Show(int index);
    void DestroyFrames();

    std::optional<std::vector<engine::GifDecoder::Frame>> m_gifTextureList;
    float m_delayTime = 0;
    int m_gifTextureIndex = 0;
    int m_nowLoopCount = 0;
    State nowState_ = State::None;
    int loopCount_ = 0;
    int width_ = 0;
    int height_ = 0;
};

class ExtGifPlayer : public engine::GameBehaviour {
public:
    void Start() override;

    engine::Ref<engine::TextAsset> gif;
};
