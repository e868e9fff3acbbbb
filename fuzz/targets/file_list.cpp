// The update engine's "_list" reader over outside text (a server's reply or a
// folder's list): a list is refused whole or every item it returns is one the
// engine may join under a folder and fetch, and writing it reads back the same.
#include <algorithm>
#include <set>

#include "bundles/util.h"
#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/base/stream.h"
#include "update/update_manager.h"

using BundleSolutionSDK::UpdateManager;

namespace {

bool LowerHex32(const std::string& h) {
    return h.size() == 32 &&
           std::all_of(h.begin(), h.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    base::MemoryStream stream(qorv_fuzz::Bytes(data, size), false);
    std::vector<BundleSolution::FileItem> items;
    try {
        items = UpdateManager::ParseList(stream);
    } catch (const base::FormatException&) {
        qorv_fuzz::Check(!stream.CanRead(), "a refused list left its stream open");
        return 0;
    }
    qorv_fuzz::Check(!stream.CanRead(), "the parse left its stream open");
    std::set<std::string> names;
    int64_t total = 0;
    for (const auto& item : items) {
        qorv_fuzz::Check(BundleSolution::Util::IsSafeName(item.name), "an unsafe name was accepted");
        qorv_fuzz::Check(item.name.find('/') == std::string::npos, "a name with a folder was accepted");
        qorv_fuzz::Check(item.name != "_list" && item.name != ".apply", "a reserved name was accepted");
        qorv_fuzz::Check(names.insert(item.name).second, "a repeated name was accepted");
        qorv_fuzz::Check(item.size >= 0 && item.size <= UpdateManager::kMaxListedSize, "a size out of range");
        qorv_fuzz::Check(LowerHex32(item.hash), "a hash that is not 32 lowercase hex digits");
        qorv_fuzz::Check(total <= INT64_MAX - item.size, "the sizes overflow");
        total += item.size;
    }
    base::MemoryStream out;
    UpdateManager::WriteList(out, items);
    const std::string text(out.Data().begin(), out.Data().end());
    qorv_fuzz::Check(UpdateManager::ParseList(text) == items, "a written list reads back otherwise");
    return 0;
}
