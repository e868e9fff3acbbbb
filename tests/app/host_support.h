#pragma once
// Shared steps of the host's end-to-end tests: files, shell quoting, and a
// copy of the demo project with objects and files of a test's own, packed and
// run through the built packer and host.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace host_support {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// One shell word.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct HostExit {
    bool exited = false;
    int code = -1;
    std::string err;  // the host's stderr
};

// A fresh scratch folder `name` under the test folder; hosts started from
// here keep their cache folder inside it.
inline fs::path ScratchFolder(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    return dir;
}

// Copies examples/demo to dir/project, puts `sceneObjects` (object texts,
// each followed by a comma) first among the first scene's objects, writes
// `files` (project-relative path → text) over it, and packs it into
// dir/package. Fails the test and returns an empty path when packing fails.
inline fs::path PackDemoWith(const fs::path& dir, const std::string& sceneObjects,
                             const std::map<std::string, std::string>& files) {
    const fs::path project = dir / "project";
    fs::copy(fs::path(QORV_SOURCE_DIR) / "examples/demo", project, fs::copy_options::recursive);
    const fs::path scene = project / "data/scenes/Launch.scene.json";
    std::string text = ReadFile(scene);
    const std::string objects = "\"objects\": [";
    const size_t at = text.find(objects);
    if (at == std::string::npos) {
        ADD_FAILURE() << "the demo's first scene has no object list";
        return {};
    }
    text.insert(at + objects.size(), sceneObjects);
    WriteFile(scene, text);
    for (const auto& [path, content] : files) WriteFile(project / path, content);
    const fs::path pkg = dir / "package";
    const std::string pack = Quote(QORV_PACK_PATH) + " " + Quote(project.string()) + " " + Quote(pkg.string()) +
                             " > " + Quote((dir / "pack.log").string()) + " 2>&1";
    if (std::system(pack.c_str()) != 0) {
        ADD_FAILURE() << ReadFile(dir / "pack.log");
        return {};
    }
    return pkg;
}

// Runs the host on `pkg` with dir/persistent, --fast --log-console and `args`.
inline HostExit RunHost(const fs::path& dir, const fs::path& pkg, const std::string& args) {
    const std::string run = Quote(QORV_HOST_PATH) + " --app " + Quote(pkg.string()) + " --persistent " +
                            Quote((dir / "persistent").string()) + " --fast --log-console " + args + " > " +
                            Quote((dir / "out").string()) + " 2> " + Quote((dir / "err").string());
    const int status = std::system(run.c_str());
    HostExit r;
    r.exited = WIFEXITED(status);
    r.code = r.exited ? WEXITSTATUS(status) : -1;
    r.err = ReadFile(dir / "err");
    return r;
}

// Packs the demo with `sceneObjects` and `files` in a fresh scratch folder,
// runs it for at most `frames` frames and expects a clean exit whose stderr
// holds `okLine` (the script's own verdict). Returns that stderr for further
// checks; the folder is removed.
inline std::string RunScriptedDemo(const std::string& folder, const std::string& sceneObjects,
                                   const std::map<std::string, std::string>& files, const std::string& okLine,
                                   int frames = 100000) {
    const fs::path dir = ScratchFolder(folder);
    const fs::path pkg = PackDemoWith(dir, sceneObjects, files);
    if (pkg.empty()) return {};
    const HostExit r = RunHost(dir, pkg, "--frames " + std::to_string(frames));
    EXPECT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find(okLine), std::string::npos) << r.err;
    fs::remove_all(dir);
    return r.err;
}

}  // namespace host_support
