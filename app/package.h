#pragma once
// Finding an application package and its first scene.
#include <optional>
#include <stdexcept>
#include <string>

namespace qorv_host {

inline constexpr const char* kFirstScene = "data/scenes/Launch.scene.json";

class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Package {
    std::string path;  // absolute
    bool isApk = false;
    std::string name;  // the folder's or the apk's name, without extension
    std::string firstSceneText;
    std::string firstSceneFile;  // shown in messages
    std::string dataPath;
    std::string streamingAssetsPath;
};

// A folder package, or for the Android platform also an apk (zip) with the
// same files under "assets/". Throws PackageError with one clear line.
Package OpenPackage(const std::string& path, bool android);

// An optional file of the package by its path inside it ("data/sdk/ads.json";
// under "assets/" in an apk). Absent: nullopt. Unreadable or too large:
// PackageError.
std::optional<std::string> ReadPackageFile(const Package& package, const std::string& relative);

}  // namespace qorv_host
