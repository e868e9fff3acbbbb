#pragma once
// GIF decoding: giflib reads the records and the LZW data, our compositor
// lays each image onto the logical screen.
//
// Composition: the screen starts transparent; each image is clipped to the
// screen and drawn over it, skipping its transparent index and any index past
// its colour table (local table first, else the global one). Before the next
// image, the previous one is disposed of: "keep" (0, 1) leaves it, "background"
// (2) clears its rectangle to transparent, "previous" (3) restores the screen
// as it was before it was drawn. Interlaced images are read in their four
// passes and placed on their rows. Frames come out bottom row first, as
// textures keep them.
//
// Timing and looping: a frame's delay is its control extension's delay / 100 s,
// 1/60 s without one, 0.1 s when that comes out 0. The loop count comes from
// the first application extension whose first data sub-block holds at least
// 3 bytes starting with 1 (16-bit little-endian, 0 endless); otherwise 0.
//
// Limits: a screen or image over kMaxSide on a side, an empty screen, or more
// than kMaxComposedPixels composed pixels (screen area times frames) ends the
// decode as "GIF file data set error."; unreadable records end it as
// "GIF texture decode error.". Nothing here throws.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/texture2d.h"

struct GifFileType;

namespace engine {

class GifDecoder {
public:
    static constexpr int kMaxSide = 4096;
    static constexpr int64_t kMaxComposedPixels = int64_t{1} << 26;
    static constexpr char kDataSetError[] = "GIF file data set error.";
    static constexpr char kDecodeError[] = "GIF texture decode error.";
    // Decoding time a frame-stepped decode spends per engine frame; at least
    // one GIF frame is decoded whatever it costs.
    static constexpr double kBudgetSeconds = 0.005;

    // A decoded frame handed to the caller, who owns (and destroys) the texture.
    struct Frame {
        Ref<Texture2D> texture;
        float delay = 0;
    };
    // Called once at the end of a frame-stepped decode: the frames (nullopt when
    // the data did not decode), the loop count and the screen size.
    using Completion = std::function<void(std::optional<std::vector<Frame>> frames, int loopCount, int width, int height)>;

    // Reads the header and the screen descriptor; failed() tells whether that worked.
    // The bytes are copied.
    explicit GifDecoder(std::span<const uint8_t> bytes);
    ~GifDecoder();
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    // Composes the next image. False at the end of the file or on a failure
    // (failed() then holds, with error()).
    bool Next();
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // What went wrong, for the debug log.
    const std::string& detail() const { return detail_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // Valid after Next returned true: the screen, RGBA, bottom row first, and
    // the delay of the image just composed.
    const std::vector<uint8_t>& pixels() const { return flipped_; }
    float delay() const { return delay_; }
    int frameCount() const { return frames_; }
    // Application extensions seen so far (all of them once Next returned false).
    int loopCount() const { return loopCount_; }

    // Decodes `bytes` as a routine step of the caller, spending about
    // kBudgetSeconds per frame, then calls `done`. The textures get the filter
    // and wrap modes. Textures made by a decode that is stopped before it ends
    // (its behaviour destroyed) are destroyed with it. With `debugLog` each step
    // is logged. `budgetSeconds` 0 decodes one GIF frame per engine frame.
    static Routine Decode(std::vector<uint8_t> bytes, FilterMode filterMode, TextureWrapMode wrapMode, bool debugLog,
                          Completion done, double budgetSeconds = kBudgetSeconds);

private:
    struct File;
    static int Read(::GifFileType* gif, unsigned char* out, int wanted);
    bool ReadExtension();
    bool ReadImage();
    void Fail(const char* message, const std::string& detail);

    std::vector<uint8_t> bytes_;
    size_t readAt_ = 0;
    std::unique_ptr<File> file_;
    int width_ = 0;
    int height_ = 0;
    int loopCount_ = 0;
    bool loopSeen_ = false;
    int frames_ = 0;
    float delay_ = 0;
    std::string error_;
    std::string detail_;
    bool ended_ = false;

    // Graphic control of the next image.
    bool controlPending_ = false;
    int pendingDisposal_ = 0;
    int pendingTransparent_ = -1;
    float pendingDelay_ = 0;

    // Disposal of the image last drawn.
    int lastDisposal_ = 0;
    int lastX_ = 0, lastY_ = 0, lastW_ = 0, lastH_ = 0;

    std::vector<uint8_t> screen_;  // top row first
    std::vector<uint8_t> saved_;   // the screen before the last image, for "previous"
    std::vector<uint8_t> flipped_;
    std::vector<uint8_t> line_;
};

// The aspect-ratio component of GIF pictures: given the picture's size, it
// keeps its rectangle's width and sets the height to match the picture's
// proportions. Without a rectangle transform it only records the size.
class GifImageAspectController : public GameBehaviour {
public:
    void FixAspectRatio(int width, int height);
    int originalWidth() const { return width_; }
    int originalHeight() const { return height_; }

private:
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
