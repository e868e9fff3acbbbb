// The bundle catalogue ("_build") from outside text, then every query on each
// name it mentions.
#include <algorithm>

#include "bundles/build_database.h"
#include "fuzz/fuzz_support.h"
#include "platform/base/text.h"
#include "tests/fixtures/memory_file_system.h"

using BundleSolutionSDK::BuildDatabase;
using BundleSolutionSDK::Location;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = qorv_fuzz::Text(data, size);
    fixtures::MemoryFileSystem fs;
    fs.Put(Location::Initial, "_build", text);
    // A pack file, so pack lines of the catalogue can be located.
    fs.Put(Location::Initial, "data.pack", std::string(64, 'p'));
    BuildDatabase db(fs);

    const std::vector<std::string> bundles = db.GetAllBundleNames();
    qorv_fuzz::Check(db.IsLoaded(), "a catalogue that was read is not loaded");

    // The names a query could be asked: the bundles, and a few pieces of
    // lines that may differ from them only in case or white space.
    std::vector<std::string> names(bundles.begin(), bundles.begin() + std::min<size_t>(bundles.size(), 32));
    for (const std::string& line : base::text::Split(text, '\n')) {
        if (names.size() >= 40) break;
        for (const std::string& piece : base::text::Split(line, ':')) names.push_back(base::text::Trim(piece));
    }
    for (const std::string& name : names) {
        db.GetBundleName(name);
        db.GetBundleDependencies(name, false);
        const std::vector<std::string> all = db.GetBundleDependencies(name, true);
        std::vector<std::string> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        qorv_fuzz::Check(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end() &&
                             !std::binary_search(sorted.begin(), sorted.end(), name),
                         "the dependencies of a bundle repeat a name or hold the bundle itself");
        for (const std::string& asset : db.GetAssetPaths(name)) {
            const auto owner = db.GetBundleName(asset);
            qorv_fuzz::Check(owner.has_value(), "an asset of a bundle has no bundle");
            // Lookups ignore ASCII case: any spelling finds the same bundle.
            std::string flipped = asset;
            for (char& ch : flipped) {
                if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
                else if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
            }
            qorv_fuzz::Check(db.GetBundleName(flipped) == owner, "another letter case of an asset finds another bundle");
        }
        Location loc;
        std::string file;
        int64_t offset = -1, length = -1;
        if (db.LocateBundle(name, loc, file, offset, length)) {
            qorv_fuzz::Check(fs.Exists(loc, file), "a located bundle's file does not exist");
            const int64_t fileLength = fs.GetLength(loc, file);
            qorv_fuzz::Check(offset >= 0 && length >= 0 && offset <= fileLength && length <= fileLength - offset,
                             "a located bundle lies outside its file");
        } else {
            qorv_fuzz::Check(file.empty() && offset == 0 && length == 0, "a bundle not found left values behind");
        }
    }
    return 0;
}
