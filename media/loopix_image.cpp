/*
 * Loads a GIF from an address or from bytes, has it decoded into one texture per frame, and steps
 * through those textures in Update. Both load paths end in the callback built by Completion, which
 * takes over the frames, moves the state to Ready and starts playback if asked. nowState_ decides
 * which calls are accepted: Play needs Ready, Pause needs Playing, Resume needs Pause, and Stop
 * returns Playing or Pause to Ready.
 */
#include "media/loopix_image.h"

#include <memory>

#include "platform/base/path.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/net/web_request.h"

namespace {

using engine::Debug;

// With a start position of 0, rfind can match only at the beginning, so the rest of the string is
// not searched.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Aborts a request still in flight when the load routine ends early (the
// component destroyed), so no transfer outlives the routine.
struct RequestGuard {
    std::shared_ptr<net::WebRequest> request;
    ~RequestGuard() {
        if (request && !request->isDone()) request->Abort();
    }
};

}  // namespace

std::string LoopixImage::AddressFor(const std::string& url) {
    if (StartsWith(url, "http")) return url;
    const std::string& folder = engine::Application::streamingAssetsPath();
    const std::string path = base::path::Combine(folder, url);
    // An Android package folder is a URL already ("jar:file://...!/assets").
    if (path.find("://") != std::string::npos) return path;
    // "file://" + "/abs" names the file; "file:///" + "/abs" would not.
    return (StartsWith(path, "/") ? "file://" : "file:///") + path;
}

void LoopixImage::Start() {
    if (!m_rawImage) m_rawImage = GetComponent<engine::UI::RawImage>();
    if (m_loadOnStart) SetGifFromUrl(m_loadOnStartUrl, true);
}

void LoopixImage::OnDestroy() { Clear(); }

void LoopixImage::SetGifFromUrl(const std::string& url, bool autoPlay) {
    StartRoutine(SetGifFromUrlCoroutine(url, autoPlay));
}

// The url is taken by value because the routine can outlive the caller's string; the copy lives in
// the coroutine frame.
engine::Routine LoopixImage::SetGifFromUrlCoroutine(std::string url, bool autoPlay) {
    if (url.empty()) {
        Debug::LogError("URL is nothing.");
        co_return;
    }
    if (nowState_ == State::Loading) {
        Debug::LogWarning("Already loading.");
        co_return;
    }
    // Frames already held stay until the download has succeeded. Update advances only in Playing,
    // so the picture last shown stands still meanwhile.
    nowState_ = State::Loading;
    // The guard lives in the coroutine frame, so destroying the suspended routine runs its
    // destructor.
    RequestGuard guard{net::WebRequest::Get(AddressFor(url))};
    guard.request->Send();
    co_await guard.request;
    if (guard.request->isNetworkError() || !guard.request->error().empty()) {
        Debug::LogError("File load error.\n" + guard.request->error());
        nowState_ = State::None;
        co_return;
    }
    Clear();
    // Clear has just set the state to None; without this line another URL load would be accepted
    // during the decode.
    nowState_ = State::Loading;
    std::vector<uint8_t> bytes = guard.request->data();
    co_await engine::GifDecoder::Decode(std::move(bytes), m_filterMode, m_wrapMode, m_outputDebugLog,
                                        Completion(autoPlay));
}

void LoopixImage::SetGifBytes(const std::vector<uint8_t>& bytes, bool autoPlay) {
    Clear();
    nowState_ = State::Loading;
    StartRoutine(engine::GifDecoder::Decode(bytes, m_filterMode, m_wrapMode, m_outputDebugLog, Completion(autoPlay)));
}

engine::GifDecoder::Completion LoopixImage::Completion(bool autoPlay) {
    // The callback captures a Ref instead of this, so it can tell that the component has gone by
    // the time the decode ends.
    engine::Ref<LoopixImage> self(this);
    return [self, autoPlay](std::optional<std::vector<engine::GifDecoder::Frame>> frames, int loops, int w, int h) {
        if (!self) {
            // Nobody to hand them to.
            if (frames)
                for (auto& f : *frames) engine::DestroyImmediate(f.texture.get());
            return;
        }
        LoopixImage& me = *self;
        if (!frames) {
            Debug::LogError("Gif texture get error.");
            me.nowState_ = State::None;
            return;
        }
        // A second decode that finishes later replaces the frames held.
        me.DestroyFrames();
        me.m_gifTextureList = std::move(frames);
        me.loopCount_ = loops;
        me.width_ = w;
        me.height_ = h;
        // Has to come before the Play call below, which refuses every state but Ready.
        me.nowState_ = State::Ready;
        if (me.m_imgAspectCtrl) me.m_imgAspectCtrl->FixAspectRatio(w, h);
        if (autoPlay) me.Play();
    };
}

void LoopixImage::DestroyFrames() {
    if (m_gifTextureList)
        for (auto& f : *m_gifTextureList)
            if (f.texture) engine::DestroyImmediate(f.texture.get());
    // Leaves an empty optional, so a second call finds nothing to destroy.
    m_gifTextureList.reset();
}

void LoopixImage::Clear() {
    // The image lets go of its texture before DestroyFrames destroys it.
    if (m_rawImage) m_rawImage->set_texture(nullptr);
    DestroyFrames();
    nowState_ = State::None;
}

// Callers make sure that the image is set and that index lies within the frame list; nothing is
// checked here.
void LoopixImage::Show(int index) {
    m_rawImage->set_texture((*m_gifTextureList)[static_cast<size_t>(index)].texture.get());
    // Counted from now, not from the previous due time, so lateness is not made up. A frame with
    // delay 0.1 shown at 2.00 is due at 2.10; if Update comes at 2.13, a next frame with the same
    // delay is due at 2.23.
    m_delayTime = engine::Time::time() + (*m_gifTextureList)[static_cast<size_t>(index)].delay;
}

void LoopixImage::Play() {
    if (nowState_ != State::Ready) {
        Debug::LogWarning("State is not READY.");
        return;
    }
    if (!m_rawImage || !m_gifTextureList || m_gifTextureList->empty()) {
        Debug::LogError("Raw Image or GIF Texture is nothing.");
        return;
    }
    nowState_ = State::Playing;
    // Undoes the fully transparent tint that ExtGifPlayer::Start sets to hide the image until
    // there is a frame to show.
    m_rawImage->set_color(engine::Color::white());
    m_gifTextureIndex = 0;
    m_nowLoopCount = 0;
    Show(0);
}

void LoopixImage::Update() {
    if (nowState_ != State::Playing || !m_rawImage || !m_gifTextureList || m_gifTextureList->empty()) return;
    if (m_delayTime > engine::Time::time()) return;
    // Moves on by one frame per call at most, so a slow engine frame delays the animation and
    // skips no picture.
    ++m_gifTextureIndex;
    if (m_gifTextureIndex >= static_cast<int>(m_gifTextureList->size())) {
        m_gifTextureIndex = 0;
        // With 3 frames and a loop count of 2, the index reaches 3 after the first pass, the count
        // becomes 1 and frame 0 is shown. After the second pass the count becomes 2 and playback
        // stops.
        if (loopCount_ > 0) {
            ++m_nowLoopCount;
            if (m_nowLoopCount >= loopCount_) {
                Stop();  // the last frame stays on show
                return;
            }
        }
    }
    Show(m_gifTextureIndex);
}

void LoopixImage::Stop() {
    if (nowState_ != State::Playing && nowState_ != State::Pause) {
        Debug::LogWarning("State is not Playing and Pause.");
        return;
    }
    // The frames are kept, so Play can start again from frame 0.
    nowState_ = State::Ready;
}

void LoopixImage::Pause() {
    if (nowState_ != State::Playing) {
        Debug::LogWarning("State is not Playing.");
        return;
    }
    nowState_ = State::Pause;
}

void LoopixImage::Resume() {
    if (nowState_ != State::Pause) {
        Debug::LogWarning("State is not Pause.");
        return;
    }
    // m_delayTime is not shifted by the pause: if it has passed meanwhile, the next Update moves
    // to the next frame at once.
    nowState_ = State::Playing;
}

void ExtGifPlayer::Start() {
    if (auto* raw = GetComponent<engine::UI::RawImage>()) raw->set_color(engine::Color(0, 0, 0, 0));
    auto* player = GetComponent<LoopixImage>();
    if (!player) {
        Debug::LogError("ExtGifPlayer: no LoopixImage on " + gameObject()->name());
        return;
    }
    if (!gif) {
        Debug::LogError("ExtGifPlayer: no gif asset on " + gameObject()->name());
        return;
    }
    player->SetGifBytes(gif->bytes(), true);
}
