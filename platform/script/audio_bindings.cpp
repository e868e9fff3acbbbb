/*
 * Gives scripts the engine's audio classes, microphone capture and the preferences store, all from
 * one guarded registration function. Engine registrations run first, then enums, instance classes
 * and finally two static-only groups hung on empty tag types. Calls pass straight to the engine;
 * the lambdas only adapt arguments, mainly optional device names, sample tables that must be
 * handed back, and output parameters.
 */
#include "platform/script/audio_bindings.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/audio/audio_classes.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/microphone.h"
#include "platform/engine/prefs.h"
#include "platform/script/class.h"

namespace script {

using namespace engine;

namespace {
// Turns an optional script string into the optional view the microphone calls take. The view
// points into the caller's string, so it is good only while that argument lives; the lambdas below
// use it within a single call.
std::optional<std::string_view> DeviceOf(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    return std::string_view(*name);
}
}  // namespace

void RegisterAudioBindings() {
    // One mark covers everything below, Prefs included, so a second call adds no duplicate
    // overloads.
    if (!Registry::Global().FirstTime("engine.audio")) return;
    // Asset and Behaviour must have their class slots before they are named as bases below, or the
    // Class constructor throws.
    RegisterEngineBindings();
    // Engine names first: scenes and templates know the components as
    // "engine.AudioSource" and "engine.AudioListener".
    RegisterAudioClasses();

    // Enum stores the underlying integer of each enumerator, so renumbering the C++ enum changes
    // the meaning of numbers that scripts have kept.
    Enum<AudioRolloffMode>("AudioRolloffMode")
        .Value("Logarithmic", AudioRolloffMode::Logarithmic)
        .Value("Linear", AudioRolloffMode::Linear)
        .Value("Custom", AudioRolloffMode::Custom);
    Enum<FFTWindow>("FFTWindow")
        .Value("Rectangular", FFTWindow::Rectangular)
        .Value("Triangle", FFTWindow::Triangle)
        .Value("Hamming", FFTWindow::Hamming)
        .Value("Blackman", FFTWindow::Blackman);

    // The size and format properties have no setter and are read-only to scripts; they are chosen
    // in Create, which needs all five arguments.
    Class<AudioClip, Asset>("AudioClip")
        .StaticMethod("Create",
                      [](std::string name, int lengthSamples, int channels, int frequency, bool stream) {
                          return AudioClip::Create(std::move(name), lengthSamples, channels, frequency, stream);
                      })
        .Property("samples", &AudioClip::samples)
        .Property("channels", &AudioClip::channels)
        .Property("frequency", &AudioClip::frequency)
        .Property("length", &AudioClip::length)
        // Lua tables are copies: GetData returns the filled table (nil outside the clip).
        .Method("GetData",
                [](const AudioClip& c, std::vector<float> data, int offset) -> std::optional<std::vector<float>> {
                    // data is taken by value because a non-const vector reference would count as
                    // an output parameter: it would take no script argument and start empty. The
                    // table's length is the only size passed on, so a script asks for 256 values
                    // by passing 256 entries.
                    if (!c.GetData(data, offset)) return std::nullopt;
                    return data;
                })
        .Method("SetData", [](AudioClip& c, const std::vector<float>& data, int offset) { return c.SetData(data, offset); });

    // Properties with a setter are also reported to hooks::OnProperty; isPlaying has only a getter
    // and is not.
    Class<AudioSource, Behaviour>("AudioSource")
        .Property("clip", &AudioSource::clip, &AudioSource::set_clip)
        .Property("volume", &AudioSource::volume, &AudioSource::set_volume)
        .Property("loop", &AudioSource::loop, &AudioSource::set_loop)
        .Property("mute", &AudioSource::mute, &AudioSource::set_mute)
        .Property("spatialBlend", &AudioSource::spatialBlend, &AudioSource::set_spatialBlend)
        .Property("rolloffMode", &AudioSource::rolloffMode, &AudioSource::set_rolloffMode)
        .Property("minDistance", &AudioSource::minDistance, &AudioSource::set_minDistance)
        .Property("maxDistance", &AudioSource::maxDistance, &AudioSource::set_maxDistance)
        .Property("isPlaying", &AudioSource::isPlaying)
        .Property("time", &AudioSource::time, &AudioSource::set_time)
        .Property("timeSamples", &AudioSource::timeSamples, &AudioSource::set_timeSamples)
        .Method("Play", [](AudioSource& s) { s.Play(); })
        .Method("PlayDelayed", &AudioSource::PlayDelayed)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("PlayOnce", &AudioSource::PlayOnce)
        // As GetData: the filled table comes back.
        .Method("GetSpectrum",
                [](const AudioSource& s, std::vector<float> out, int channel, FFTWindow window) {
                    // No status is checked here, so unlike GetData this never answers nil; barring
                    // an exception, the table comes back whatever was written to it.
                    s.GetSpectrum(out, channel, window);
                    return out;
                });

    // Both values are static, so they are set on the class, as in AudioListener.volume = 0.5, and
    // not per listener.
    Class<AudioListener, Behaviour>("AudioListener")
        .StaticProperty("volume", &AudioListener::volume, &AudioListener::set_volume)
        .StaticProperty("pause", &AudioListener::pause, &AudioListener::set_pause);

    // An empty type used only as a registry key: its typeid and class slot identify the group.
    // Each such group needs a tag of its own, or two would share one slot.
    struct MicrophoneTag {};
    // An optional device still fills an argument position. IsRecording(nil) matches, while
    // IsRecording() has one argument too few.
    Class<MicrophoneTag>("Microphone")
        .StaticProperty("devices", &Microphone::devices)
        .StaticMethod("Start",
                      [](std::optional<std::string> device, bool loop, int lengthSec, int frequency) {
                          return Microphone::Start(DeviceOf(device), loop, lengthSec, frequency);
                      })
        .StaticMethod("End", [](std::optional<std::string> device) { Microphone::End(DeviceOf(device)); })
        .StaticMethod("IsRecording",
                      [](std::optional<std::string> device) { return Microphone::IsRecording(DeviceOf(device)); })
        .StaticMethod("GetPosition",
                      [](std::optional<std::string> device) { return Microphone::GetPosition(DeviceOf(device)); })
        // local min, max = Microphone.GetDeviceCaps(name)
        .StaticMethod("GetDeviceCaps", [](std::optional<std::string> device, int& minFreq, int& maxFreq) {
            // The two int references take no script argument. They start at 0 and are returned in
            // order after the call, so one argument in gives two results out.
            Microphone::GetDeviceCaps(DeviceOf(device), minFreq, maxFreq);
        });

    struct PrefsTag {};
    // The getters are overloaded by argument count: GetInt("level") leaves the fallback to the
    // store, GetInt("level", 3) supplies it. An explicit nil counts as an argument, so
    // GetInt("level", nil) does not select the one-argument form.
    Class<PrefsTag>("Prefs")
        .StaticMethod("GetInt", [](const std::string& k) { return Prefs::GetInt(k); })
        .StaticMethod("GetInt", [](const std::string& k, int d) { return Prefs::GetInt(k, d); })
        .StaticMethod("GetFloat", [](const std::string& k) { return Prefs::GetFloat(k); })
        .StaticMethod("GetFloat", [](const std::string& k, float d) { return Prefs::GetFloat(k, d); })
        .StaticMethod("GetString", [](const std::string& k) { return Prefs::GetString(k); })
        .StaticMethod("GetString", [](const std::string& k, const std::string& d) { return Prefs::GetString(k, d); })
        .StaticMethod("SetInt", [](const std::string& k, int v) { Prefs::SetInt(k, v); })
        .StaticMethod("SetFloat", [](const std::string& k, float v) { Prefs::SetFloat(k, v); })
        .StaticMethod("SetString", [](const std::string& k, const std::string& v) { Prefs::SetString(k, v); })
        .StaticMethod("HasKey", [](const std::string& k) { return Prefs::HasKey(k); })
        .StaticMethod("DeleteKey", [](const std::string& k) { Prefs::DeleteKey(k); })
        .StaticMethod("Save", []() { return Prefs::Save(); });
}

}  // namespace script
