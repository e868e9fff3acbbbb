// qorv-host --microphone: one device fed with a WAV file; without it, none.
#include <gtest/gtest.h>

#include "tests/app/host_support.h"
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/engine/audio/wav_file.h"

namespace fs = std::filesystem;
using namespace host_support;

namespace {

// A template-made recorder (fields set from the scene) listens at creation
// and reports the microphone it found.
const char* kScene = R"({"name": "Launch", "objects": [
  {"name": "Ear", "components": [
    {"type": "engine.AudioSource", "fields": {"volume": 0.5, "loop": false, "rolloffMode": 1}},
    {"type": "AudioRecorder", "fields": {"noiseMin": 0.2, "timeForRecording": 5}}]}]})";

// Builds a package by hand from nothing but the first scene, so no packer is involved. The folder
// carries the test's name, which keeps tests apart, and it is emptied first in case an earlier run
// left files behind.
class HostMicrophoneTest : public ::testing::Test {
protected:
    HostMicrophoneTest() {
        dir = fs::path(::testing::TempDir()) /
              ("qorv_mic_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "pkg/data/scenes");
        std::ofstream(dir / "pkg/data/scenes/Launch.scene.json") << kScene;
        // The host is started through the shell and inherits this variable, so its cache lands in
        // the scratch folder.
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    }
    ~HostMicrophoneTest() override { fs::remove_all(dir); }

    // Returns the host's exit code, or -1 when it did not exit normally, and replaces `err` with
    // this run's stderr. `extra` goes into the shell command as it stands, so callers must quote
    // paths themselves.
    int Host(const std::string& extra, std::string& err) {
        const std::string cmd = Quote(QORV_HOST_PATH) + " --app " + Quote((dir / "pkg").string()) +
                                " --persistent " + Quote((dir / "persistent").string()) +
                                " --fast --frames 3 --log-console " + extra + " 2> " + Quote((dir / "err").string());
        const int status = std::system(cmd.c_str());
        std::ifstream in(dir / "err");
        std::stringstream ss;
        ss << in.rdbuf();
        err = ss.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
};

TEST_F(HostMicrophoneTest, TheFileFeedsTheOnlyMicrophone) {
    const fs::path wav = dir / "voice.wav";
    // Two interleaved channels of 8000 samples each: one second at 8000 Hz.
    std::vector<float> stereo(2 * 8000, 0.25f);
    base::file::WriteAllBytes(wav.string(), engine::wav::Encode(stereo, 2, 8000));

    std::string err;
    EXPECT_EQ(Host("", err), 0) << err;
    // This run also proves that the recorder logs the message, which gives its absence in the next
    // run a meaning.
    EXPECT_NE(err.find("Microphone was not find"), std::string::npos) << err;

    EXPECT_EQ(Host("--microphone " + Quote(wav.string()), err), 0) << err;
    EXPECT_EQ(err.find("Microphone was not find"), std::string::npos) << err;
    EXPECT_EQ(err.find("no sample"), std::string::npos) << err;

    struct Case {
        std::string args;
        std::string expect;
    } bad[] = {
        {"--microphone " + Quote((dir / "missing.wav").string()), "cannot use --microphone"},
        {"--microphone " + Quote((dir / "pkg/data/scenes/Launch.scene.json").string()), "cannot use --microphone"},
        {"--microphone ''", "--microphone needs a WAV file"},
    };
    // The cases are a path that does not exist, a file that exists but holds JSON, and an empty
    // value, which has a message of its own. Each must end with exit code 2.
    for (const Case& c : bad) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Host(c.args, err), 2);
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
}

}  // namespace
