#include "platform/engine/font.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

namespace {

// Live fonts; destroyed ones are dropped on the next Create, never from
// inside the destroy call.
std::vector<std::unique_ptr<Font>>& Fonts() {
    static std::vector<std::unique_ptr<Font>> v;
    return v;
}

}  // namespace

Font* Font::Create(std::string name) {
    auto& all = Fonts();
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& f) { return !f->IsAlive(); }), all.end());
    all.push_back(std::unique_ptr<Font>(new Font()));
    all.back()->set_name(std::move(name));
    return all.back().get();
}

}  // namespace engine
