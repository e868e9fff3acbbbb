/*
 * Turns GIF bytes held in memory into full RGBA frames and, through a routine, into textures.
 * giflib pulls its input through Read, while Next walks the records: extensions leave timing,
 * disposal and transparency pending until the next image takes them. ReadImage then composes onto
 * a screen that persists between images and makes a flipped copy for the caller. The first failure
 * is final, since Next returns false from then on. Decode spreads the Next calls over engine
 * frames and hands over either all textures or none.
 */
#include "platform/engine/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine {

namespace {

constexpr int kControlExtension = 0xF9;
constexpr int kApplicationExtension = 0xFF;
constexpr int kDisposeBackground = 2;
constexpr int kDisposePrevious = 3;
constexpr float kDelayWithoutControl = 1.0f / 60;
constexpr float kDelayWhenZero = 0.1f;

// Rows of an interlaced image, pass by pass: first row and step.
constexpr int kPassStart[] = {0, 4, 2, 1};
constexpr int kPassStep[] = {8, 8, 4, 2};

}  // namespace

// Closes the giflib handle if one was opened; after a failed open the pointer is null and nothing
// is closed.
struct GifDecoder::File {
    GifFileType* gif = nullptr;
    ~File() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

namespace {

std::string GifError(int code) {
    // giflib has no text for unknown codes and returns null, so the number is shown instead.
    const char* text = GifErrorString(code);
    return text ? text : "error " + std::to_string(code);
}

}  // namespace

int GifDecoder::Read(GifFileType* gif, GifByteType* out, int wanted) {
    auto* self = static_cast<GifDecoder*>(gif->UserData);
    // Never copies past the end: with 10 bytes left and 16 wanted it returns 10, and then 0.
    // giflib takes the short count as a read failure.
    const size_t n = std::min(static_cast<size_t>(std::max(wanted, 0)), self->bytes_.size() - self->readAt_);
    if (n) std::memcpy(out, self->bytes_.data() + self->readAt_, n);
    self->readAt_ += n;
    return static_cast<int>(n);
}

// giflib keeps `this` as its user pointer; the handle is closed with the decoder.
GifDecoder::GifDecoder(std::span<const uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()), file_(new File) {
    int error = 0;
    file_->gif = DGifOpen(this, &GifDecoder::Read, &error);
    if (!file_->gif) {
        Fail(kDecodeError, GifError(error));
        return;
    }
    width_ = file_->gif->SWidth;
    height_ = file_->gif->SHeight;
    // Checked before the buffer is allocated, so that a small file can't ask for a huge one: the
    // largest screen, 4096x4096, takes 64 MiB at 4 bytes a pixel.
    if (width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide) {
        Fail(kDataSetError, "screen " + std::to_string(width_) + "x" + std::to_string(height_));
        return;
    }
    screen_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

// Defined here because unique_ptr needs the complete File type to delete it, and the header only
// declares it.
GifDecoder::~GifDecoder() = default;

void GifDecoder::Fail(const char* message, const std::string& detail) {
    // failed() is true when error_ is not empty, so the message must have text.
    error_ = message;
    detail_ = detail;
}

bool GifDecoder::Next() {
    if (failed() || ended_) return false;
    // Loops over extensions and returns at the first image, the end or a failure, so one call
    // gives at most one frame.
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file_->gif, &type) == GIF_ERROR) {
            // Many writers leave off the trailer: a file that ends right after
            // an image is complete.
            if (frames_ > 0 && readAt_ == bytes_.size()) {
                ended_ = true;
                return false;
            }
            Fail(kDecodeError, GifError(file_->gif->Error));
            return false;
        }
        switch (type) {
            case EXTENSION_RECORD_TYPE:
                if (!ReadExtension()) return false;
                break;
            case IMAGE_DESC_RECORD_TYPE:
                return ReadImage();
            case TERMINATE_RECORD_TYPE:
                ended_ = true;
                // A proper trailer without an image before it still counts as a failure.
                if (frames_ == 0) Fail(kDecodeError, "no image");
                return false;
            default:
                Fail(kDecodeError, "unknown record");
                return false;
        }
    }
}

bool GifDecoder::ReadExtension() {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(file_->gif, &code, &block) == GIF_ERROR) {
        Fail(kDecodeError, GifError(file_->gif->Error));
        return false;
    }
    // The first block of an application extension is its identifier; the
    // block after it is the first data sub-block.
    int index = 0;
    // Each block starts with its length byte, and a null block ends the extension. Unused blocks
    // are read too, which leaves the stream at the next record.
    while (block) {
        const int length = block[0];
        const GifByteType* data = block + 1;
        if (code == kControlExtension && index == 0 && length >= 4) {
            controlPending_ = true;
            // Bytes 09 0A 00 05 give disposal 2 (9 >> 2), transparent index 5 (bit 0 is set) and a
            // delay of 10 / 100 = 0.1 s.
            pendingDisposal_ = (data[0] >> 2) & 7;
            pendingTransparent_ = (data[0] & 1) ? data[3] : -1;
            const int delay = data[1] | data[2] << 8;
            pendingDelay_ = delay / 100.0f;
            if (!(pendingDelay_ > 0)) pendingDelay_ = kDelayWhenZero;
        } else if (code == kApplicationExtension && index == 1 && !loopSeen_) {
            if (length >= 3 && data[0] == 1) {
                // Bytes 01 2C 01 give 0x012C = 300. loopSeen_ is set only here, so an extension
                // that doesn't fit leaves the search open for a later one.
                loopCount_ = data[1] | data[2] << 8;
                loopSeen_ = true;
            }
        }
        ++index;
        if (DGifGetExtensionNext(file_->gif, &block) == GIF_ERROR) {
            Fail(kDecodeError, GifError(file_->gif->Error));
            return false;
        }
    }
    return true;
}

bool GifDecoder::ReadImage() {
    GifFileType* gif = file_->gif;
    if (DGifGetImageDesc(gif) == GIF_ERROR) {
        Fail(kDecodeError, GifError(gif->Error));
        return false;
    }
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > kMaxSide || desc.Height > kMaxSide) {
        Fail(kDataSetError, "image " + std::to_string(desc.Width) + "x" + std::to_string(desc.Height));
        return false;
    }
    const int64_t screenPixels = int64_t{width_} * height_;
    // Computed in 64 bits. A 4096x4096 screen is 2^24 pixels, so the 2^26 limit admits four frames
    // and refuses the fifth.
    if ((frames_ + 1) * screenPixels > kMaxComposedPixels) {
        Fail(kDataSetError, "more than " + std::to_string(kMaxComposedPixels) + " composed pixels");
        return false;
    }

    // The previous image's disposal comes before this one is drawn.
    if (frames_ > 0) {
        if (lastDisposal_ == kDisposeBackground) {
            // The stored rectangle was already clipped to the screen, so the clearing stays inside
            // the buffer.
            for (int y = lastY_; y < lastY_ + lastH_; ++y)
                std::memset(screen_.data() + (static_cast<size_t>(y) * width_ + lastX_) * 4, 0,
                            static_cast<size_t>(lastW_) * 4);
        } else if (lastDisposal_ == kDisposePrevious && saved_.size() == screen_.size()) {
            screen_ = saved_;
        }
    }
    const int disposal = controlPending_ ? pendingDisposal_ : 0;
    const int transparent = controlPending_ ? pendingTransparent_ : -1;
    delay_ = controlPending_ ? pendingDelay_ : kDelayWithoutControl;
    // Control data serves one image only; the next one falls back to the defaults unless it has
    // its own.
    controlPending_ = false;
    // Taken after the previous disposal and before drawing, which is the state that "previous"
    // must bring back.
    if (disposal == kDisposePrevious) saved_ = screen_;

    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    // Without any colour table the count is 0, so every index is skipped below and the null map is
    // never read.
    const int colours = map ? map->ColorCount : 0;

    // The part of the image that lies on the screen.
    const int x0 = std::clamp(desc.Left, 0, width_);
    // On a screen 100 wide, an image at 90 with width 20 covers 90 to 100. One starting at 120
    // gets x0 = x1 = 100 and draws nothing.
    const int x1 = std::clamp(desc.Left + desc.Width, 0, width_);
    const int y0 = std::clamp(desc.Top, 0, height_);
    const int y1 = std::clamp(desc.Top + desc.Height, 0, height_);

    line_.resize(static_cast<size_t>(desc.Width));
    int pass = 0;
    int row = desc.Interlace ? kPassStart[0] : 0;
    for (int n = 0; n < desc.Height; ++n) {
        if (desc.Interlace) {
            // For height 10 the rows are 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. It has to be
            // a loop because small images skip whole passes: with height 2, row 0 is followed by
            // row 1 of the last pass.
            while (row >= desc.Height) {
                ++pass;
                row = kPassStart[pass];
            }
        }
        // Rows off the screen are read as well, since the compressed data can only be taken in
        // sequence. line_ therefore holds the full, unclipped width.
        if (DGifGetLine(gif, line_.data(), desc.Width) == GIF_ERROR) {
            Fail(kDecodeError, GifError(gif->Error));
            return false;
        }
        const int y = desc.Top + row;
        if (y >= y0 && y < y1) {
            uint8_t* out = screen_.data() + (static_cast<size_t>(y) * width_ + x0) * 4;
            for (int x = x0; x < x1; ++x, out += 4) {
                const int index = line_[static_cast<size_t>(x - desc.Left)];
                // Indices past the table have no colour: they draw nothing.
                if (index == transparent || index >= colours) continue;
                const GifColorType& c = map->Colors[index];
                out[0] = c.Red;
                out[1] = c.Green;
                out[2] = c.Blue;
                out[3] = 255;
            }
        }
        row += desc.Interlace ? kPassStep[pass] : 1;
    }

    lastDisposal_ = disposal;
    lastX_ = x0;
    lastY_ = y0;
    lastW_ = x1 - x0;
    lastH_ = y1 - y0;
    ++frames_;

    // screen_ itself stays top row first because later images are drawn onto it; only this copy is
    // turned over.
    flipped_.resize(screen_.size());
    const size_t stride = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(flipped_.data() + static_cast<size_t>(height_ - 1 - y) * stride,
                    screen_.data() + static_cast<size_t>(y) * stride, stride);
    return true;
}

namespace {

// Frames of a decode in progress: destroyed unless handed over, so a decode
// stopped half way (its behaviour destroyed) leaves no textures behind.
struct PendingFrames {
    std::vector<GifDecoder::Frame> frames;
    ~PendingFrames() {
        for (auto& f : frames)
            if (f.texture) DestroyImmediate(f.texture.get());
    }
    // The exchange leaves the list empty, so the destructor finds nothing to destroy after a
    // handover.
    std::vector<GifDecoder::Frame> Release() { return std::exchange(frames, {}); }
};

}  // namespace

Routine GifDecoder::Decode(std::vector<uint8_t> bytes, FilterMode filterMode, TextureWrapMode wrapMode, bool debugLog,
                           Completion done, double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    GifDecoder decoder(bytes);
    bytes.clear();
    PendingFrames pending;
    if (debugLog && !decoder.failed())
        Debug::Log("GIF decode: screen " + std::to_string(decoder.width()) + "x" + std::to_string(decoder.height()));
    for (;;) {
        const auto start = Clock::now();
        bool more = true;
        // The test comes after the body, so each step decodes at least one frame; with a budget of
        // 0 it is exactly one.
        do {
            if (!decoder.Next()) {
                more = false;
                break;
            }
            Texture2D* t = Texture2D::Create(decoder.width(), decoder.height());
            // Listed before it is filled, so pending already answers for the texture during the
            // calls below.
            pending.frames.push_back({t, decoder.delay()});
            t->LoadRawTextureData(decoder.pixels());
            t->set_filterMode(filterMode);
            t->set_wrapMode(wrapMode);
            if (debugLog)
                Debug::Log("GIF decode: frame " + std::to_string(decoder.frameCount()) + ", delay " +
                           std::to_string(decoder.delay()));
        } while (std::chrono::duration<double>(Clock::now() - start).count() < budgetSeconds);
        if (!more) break;
        // The decoder and the pending frames live in the suspended routine and are destroyed along
        // with it if it is dropped here.
        co_await NextFrame{};
    }
    if (decoder.failed()) {
        Debug::LogError(decoder.error());
        if (debugLog) Debug::Log("GIF decode: " + decoder.detail());
        // The textures made before the failure are not handed over.
        for (auto& f : pending.Release())
            if (f.texture) DestroyImmediate(f.texture.get());
        if (done) done(std::nullopt, 0, 0, 0);
        co_return;
    }
    // With no callback Release is not called, and pending destroys the textures on the way out.
    if (done) done(pending.Release(), decoder.loopCount(), decoder.width(), decoder.height());
}

void GifImageAspectController::FixAspectRatio(int width, int height) {
    width_ = width;
    height_ = height;
    auto* rt = dynamic_cast<RectTransform*>(transform());
    // The size is recorded even when nothing can be resized. The check on width also prevents a
    // division by zero.
    if (!rt || width <= 0 || height <= 0) return;
    const Vector2 size = rt->sizeDelta();
    // A sizeDelta.x of 200 and a 400x300 picture give a height of 200 * 300 / 400 = 150.
    rt->set_sizeDelta({size.x, size.x * static_cast<float>(height) / static_cast<float>(width)});
}

}  // namespace engine
