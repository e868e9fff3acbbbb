/*
 * Turns elapsed time into samples: a device is asked for the frames that time covers, and what it
 * delivers goes into a mono buffer clip at a moving position. Start sets up the device's entry in
 * the shared state, Advance or Poll feeds time to Capture, and Finish is the one place that ends a
 * device's capture. An entry is either running, full (ended, with buffer and position kept) or
 * cleared by End. Public calls look the device up by name each time, then its entry by device
 * identity.
 */
#include "platform/engine/audio/microphone.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/base/errors.h"
#include "platform/engine/audio/audio_state.h"
#include "platform/engine/log.h"

namespace engine {

using audio_detail::Recording;
using audio_detail::S;

// ---- scripted device --------------------------------------------------------

ScriptedMicrophoneDevice::ScriptedMicrophoneDevice(std::string name) : name_(std::move(name)) {}

ScriptedMicrophoneDevice& ScriptedMicrophoneDevice::SetSamples(std::vector<float> samples) {
    samples_ = std::move(samples);
    // Read prefers a generator over the list, so it has to go for the new samples to be heard.
    generator_ = nullptr;
    return *this;
}
ScriptedMicrophoneDevice& ScriptedMicrophoneDevice::SetGenerator(Generator g) {
    generator_ = std::move(g);
    return *this;
}
ScriptedMicrophoneDevice& ScriptedMicrophoneDevice::SetCaps(int minFreq, int maxFreq) {
    minFreq_ = minFreq;
    maxFreq_ = maxFreq;
    return *this;
}
ScriptedMicrophoneDevice& ScriptedMicrophoneDevice::SetFirstSampleDelay(double seconds) {
    // Infinity and NaN have no frame count that Read could use, so they mean no delay, as negative
    // values do.
    delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}
ScriptedMicrophoneDevice& ScriptedMicrophoneDevice::SetNeverDelivers(bool never) {
    never_ = never;
    return *this;
}

void ScriptedMicrophoneDevice::GetCaps(int& minFreq, int& maxFreq) const {
    minFreq = minFreq_;
    maxFreq = maxFreq_;
}

void ScriptedMicrophoneDevice::Begin(int frequency) {
    frequency_ = frequency;
    // The delay and the sample index start afresh with each recording, while beginCount_ keeps
    // counting across them.
    asked_ = delivered_ = 0;
    active_ = true;
    ++beginCount_;
}

// At 1000 Hz with a 0.5 s delay (500 frames) and reads of 300: the first returns 0; the second has
// before 300 and asked_ 600, so it skips 200 and delivers samples 0 to 99; the third delivers 300,
// from sample 100 on.
int ScriptedMicrophoneDevice::Read(std::span<float> out) {
    const int64_t frames = static_cast<int64_t>(out.size());
    const int64_t delayFrames = static_cast<int64_t>(std::floor(delay_ * frequency_));
    const int64_t before = asked_;
    // Counted before the early return, because capture time passes even when nothing is delivered;
    // otherwise the delay would never run out.
    asked_ += frames;
    if (!active_ || never_ || asked_ <= delayFrames) return 0;
    const int64_t skip = std::max<int64_t>(0, delayFrames - before);  // the part of this read inside the delay
    const int64_t n = frames - skip;
    for (int64_t k = 0; k < n; ++k) {
        const int64_t i = delivered_ + k;
        float v = 0;
        if (generator_) v = generator_(i, frequency_);
        else if (i < static_cast<int64_t>(samples_.size())) v = samples_[static_cast<size_t>(i)];
        // Samples go to the front of out, not behind the skipped part, so the caller must rely on
        // the returned count.
        out[static_cast<size_t>(k)] = v;
    }
    delivered_ += n;
    return static_cast<int>(n);
}

// ---- recordings -------------------------------------------------------------

namespace {

std::shared_ptr<MicrophoneDevice> FindDevice(std::optional<std::string_view> name) {
    auto& devices = S().devices;
    if (!name || name->empty()) return devices.empty() ? nullptr : devices.front();
    // When two devices share a name, the one installed first is found.
    for (auto& d : devices)
        if (d->name() == *name) return d;
    return nullptr;
}

Recording* FindRecording(const MicrophoneDevice* device) {
    // The result points into the vector, so adding a recording can invalidate it.
    for (auto& r : S().recordings)
        if (r.device.get() == device) return &r;
    return nullptr;
}

Recording* Active(std::optional<std::string_view> name) {
    auto device = FindDevice(name);
    Recording* r = device ? FindRecording(device.get()) : nullptr;
    return r && r->recording ? r : nullptr;
}

void Finish(Recording& r) {
    // The guard gives the device one End per Begin, however often this is called. Buffer and
    // position are left alone.
    if (!r.recording) return;
    r.recording = false;
    r.device->End();
}

// Capture of `seconds` more: the device is asked for the frames that time
// covers in all, and what it delivers is written at the position.
void Capture(Recording& r, double seconds) {
    if (!r.recording) return;
    AudioClip* buffer = r.buffer.get();
    if (!buffer) {
        Finish(r);  // its buffer was destroyed
        return;
    }
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    r.elapsed += seconds;
    // The small margin keeps sums like 180 x (1/60) from landing a hair
    // below a whole frame.
    const int64_t due = static_cast<int64_t>(std::floor(r.elapsed * r.frequency + 1e-6));
    // At 16000 Hz and 1/60 s steps, due runs 266, 533, 800, so the device is asked for 266, 267
    // and 267 frames: the fractions even out.
    int64_t want = due - r.asked;
    if (want <= 0) return;
    // Advanced whatever the device delivers, so frames it fails to supply are lost time and are
    // not asked for again.
    r.asked = due;
    std::span<float> data = buffer->data();
    const int64_t length = buffer->samples();
    std::vector<float> block;
    while (want > 0 && r.recording) {
        // At least 1 while recording, since a position that reaches the end is wrapped or finishes
        // the recording below; each pass therefore makes progress.
        const int64_t room = length - r.position;
        // With a length of 1000, position 900 and 250 wanted, a looping buffer reads 100, wraps,
        // then reads 150. Without looping it ends after the 100.
        const int64_t n = std::min<int64_t>(want, room);
        block.resize(static_cast<size_t>(n));
        const int got = r.device->Read(block);
        // Keeps a device's bad count, negative or larger than the block, from reaching the copy.
        const int64_t wrote = std::clamp<int64_t>(got, 0, n);
        std::copy_n(block.begin(), wrote, data.begin() + r.position);
        r.position += static_cast<int>(wrote);
        // Reduced by what was asked, not by what was written, so a silent device cannot keep this
        // loop running.
        want -= n;
        if (r.position >= length) {
            if (r.loop) {
                r.position = 0;
            } else {
                r.position = static_cast<int>(length);
                Finish(r);  // full: the recording ends, the position stays
            }
        }
    }
}

}  // namespace

std::vector<std::string> Microphone::devices() {
    std::vector<std::string> out;
    for (auto& d : S().devices) out.push_back(d->name());
    return out;
}

AudioClip* Microphone::Start(std::optional<std::string_view> deviceName, bool loop, int lengthSec, int frequency) {
    if (lengthSec <= 0) throw base::ArgumentException("Length of the recording must be greater than 0 seconds");
    if (frequency <= 0) throw base::ArgumentException("Frequency of the recording must be greater than 0");
    // This 64-bit check also keeps the int product passed to Create below from overflowing.
    if (static_cast<int64_t>(lengthSec) * frequency > std::numeric_limits<int32_t>::max())
        throw base::ArgumentException("Recording buffer too large");
    auto device = FindDevice(deviceName);
    if (!device) {
        Debug::LogError("Starting microphone failed: no device " +
                        std::string(deviceName && !deviceName->empty() ? *deviceName : "(default)"));
        return nullptr;
    }
    // Created before the old recording is ended, so if this throws, that recording is untouched.
    // On a restart the previous buffer clip is not destroyed.
    AudioClip* buffer = AudioClip::Create("Microphone", lengthSec * frequency, 1, frequency, false);
    Recording* r = FindRecording(device.get());
    if (!r) {
        S().recordings.push_back({});
        r = &S().recordings.back();
        r->device = device;
    }
    // A restarted device gets End for the old recording before Begin for the new one.
    Finish(*r);
    *r = Recording{device, Ref<AudioClip>(buffer), loop, frequency, 0, 0, 0, true};
    device->Begin(frequency);
    return buffer;
}

void Microphone::End(std::optional<std::string_view> deviceName) {
    auto device = FindDevice(deviceName);
    Recording* r = device ? FindRecording(device.get()) : nullptr;
    if (!r) return;
    Finish(*r);
    // Only the reference is dropped; the clip and its samples remain for whoever holds them.
    r->buffer.Reset();  // an ended recording has no position
    r->position = 0;
}

bool Microphone::IsRecording(std::optional<std::string_view> deviceName) {
    Recording* r = Active(deviceName);
    // The buffer test makes a destroyed buffer read as not recording at once, before the next
    // Capture ends it.
    return r && r->buffer;
}

int Microphone::GetPosition(std::optional<std::string_view> deviceName) {
    auto device = FindDevice(deviceName);
    Recording* r = device ? FindRecording(device.get()) : nullptr;
    // A full buffer that does not loop keeps its position until End.
    return r && r->buffer ? r->position : 0;
}

void Microphone::GetDeviceCaps(std::optional<std::string_view> deviceName, int& minFreq, int& maxFreq) {
    // Cleared first, so the outputs are defined when no device is found.
    minFreq = maxFreq = 0;
    if (auto device = FindDevice(deviceName)) device->GetCaps(minFreq, maxFreq);
}

void Microphone::Poll(std::optional<std::string_view> deviceName, double seconds) {
    if (Recording* r = Active(deviceName)) Capture(*r, seconds);
}

bool Microphone::WaitForFirstSample(std::optional<std::string_view> deviceName, double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    for (;;) {
        // Tested before the activity check, so a short buffer that has already filled and ended
        // still counts as success.
        if (GetPosition(deviceName) >= 1) return true;
        if (!Active(deviceName)) return false;
        const auto now = Clock::now();
        // A timeout of 0 or less gives up here without sleeping.
        if (std::chrono::duration<double>(now - start).count() >= timeoutSeconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto after = Clock::now();
        // The measured time is passed on, not a nominal millisecond, since a sleep may last
        // longer. Moving last to after means each stretch is counted once.
        Poll(deviceName, std::chrono::duration<double>(after - last).count());
        last = after;
    }
}

void Microphone::InstallDevice(std::shared_ptr<MicrophoneDevice> device) {
    if (!device) throw base::ArgumentNullException("device");
    S().devices.push_back(std::move(device));
}

void Microphone::RemoveAllDevices() {
    // Devices are told to end while the entries still hold them; the buffer clips are not
    // destroyed here.
    for (auto& r : S().recordings) Finish(r);
    S().recordings.clear();
    S().devices.clear();
}

void Microphone::Advance(double dt) {
    for (auto& r : S().recordings) Capture(r, dt);
}

}  // namespace engine
