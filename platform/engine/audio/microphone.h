#pragma once
// Microphones: devices behind an interface, recordings into buffer clips.
//
// A recording (Start) writes the device's mono samples into a buffer clip of
// `lengthSec` seconds. Capture follows the unscaled frame time
// (AudioSystem::Advance): after t seconds of recording the device has been
// asked for floor(t * rate) frames in all, so no rounding accumulates. A
// device may deliver fewer (a delay before the first sample, none at all).
// A buffer that does not loop stops filling at its end (the position stays at
// its length and the recording ends); one that loops wraps to 0. Poll lets a
// caller wait for samples inside one frame, capture then also following the
// real time spent waiting.
//
// Devices are installed by the host (or a test) and shared; the engine keeps
// them until RemoveAllDevices / AudioSystem::ResetForTests. The buffer clip
// is an ordinary created clip: destroying it ends the recording.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/audio/audio_clip.h"

namespace engine {

class MicrophoneDevice {
public:
    virtual ~MicrophoneDevice() = default;
    virtual std::string name() const = 0;
    // 0 and 0: any rate.
    virtual void GetCaps(int& minFreq, int& maxFreq) const = 0;
    // A recording starts at `frequency`.
    virtual void Begin(int frequency) = 0;
    // The next `frames` frames of capture time have passed: writes up to that
    // many mono samples into `out` and returns how many it wrote (fewer when
    // it has nothing yet).
    virtual int Read(std::span<float> out) = 0;
    virtual void End() = 0;
};

// A device for tests and the host: samples from a list (then silence) or
// from a generator, optional caps, a delay before the first sample, or a
// mode in which nothing ever arrives.
class ScriptedMicrophoneDevice : public MicrophoneDevice {
public:
    // Sample i of the recording (i counts delivered samples from 0).
    using Generator = std::function<float(int64_t i, int frequency)>;

    explicit ScriptedMicrophoneDevice(std::string name = "Scripted Microphone");

    ScriptedMicrophoneDevice& SetSamples(std::vector<float> samples);  // then silence
    ScriptedMicrophoneDevice& SetGenerator(Generator g);
    ScriptedMicrophoneDevice& SetCaps(int minFreq, int maxFreq);
    // Seconds of capture time during which nothing is delivered.
    ScriptedMicrophoneDevice& SetFirstSampleDelay(double seconds);
    ScriptedMicrophoneDevice& SetNeverDelivers(bool never);

    std::string name() const override { return name_; }
    void GetCaps(int& minFreq, int& maxFreq) const override;
    void Begin(int frequency) override;
    int Read(std::span<float> out) override;
    void End() override { active_ = false; }

    int beginCount() const { return beginCount_; }
    bool active() const { return active_; }

private:
    std::string name_;
    std::vector<float> samples_;
    Generator generator_;
    int minFreq_ = 0, maxFreq_ = 0;
    double delay_ = 0;
    bool never_ = false;
    int frequency_ = 0;
    int64_t asked_ = 0;      // frames of capture time so far
    int64_t delivered_ = 0;
    bool active_ = false;
    int beginCount_ = 0;
};

struct Microphone {
    // Names of the installed devices, installation order (empty: none).
    static std::vector<std::string> devices();
    // Null or empty `deviceName` is the first device. Starts (or restarts) a
    // recording and returns its buffer clip ("Microphone", mono, lengthSec *
    // frequency frames). No such device: an engine error and null.
    // lengthSec or frequency <= 0: base::ArgumentException.
    static AudioClip* Start(std::optional<std::string_view> deviceName, bool loop, int lengthSec, int frequency);
    static void End(std::optional<std::string_view> deviceName);
    static bool IsRecording(std::optional<std::string_view> deviceName);
    // Frames written into the buffer (0 when not recording).
    static int GetPosition(std::optional<std::string_view> deviceName);
    // 0 and 0 for a device that takes any rate (also for no such device).
    static void GetDeviceCaps(std::optional<std::string_view> deviceName, int& minFreq, int& maxFreq);

    // Capture advanced by `seconds` outside a frame (waiting for samples).
    static void Poll(std::optional<std::string_view> deviceName, double seconds);
    // Polls every millisecond of real time until the position is at least 1
    // or `timeoutSeconds` of real time have passed. True when a sample came.
    static bool WaitForFirstSample(std::optional<std::string_view> deviceName, double timeoutSeconds);

    static void InstallDevice(std::shared_ptr<MicrophoneDevice> device);
    // Ends every recording.
    static void RemoveAllDevices();
    // Every recording advances by `dt` (AudioSystem only).
    static void Advance(double dt);
};

}  // namespace engine
