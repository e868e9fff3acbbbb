// Preferred sizes of a label by the text generator's advance rule.
#include <algorithm>

#include "platform/base/text.h"
#include "platform/engine/ui/text.h"

namespace engine::UI {

namespace {
struct Extent {
    float width = 0;
    int lines = 1;
};
Extent Measure(const std::string& text, int fontSize) {
    Extent e;
    float line = 0;
    const std::u16string u = base::text::ToUtf16(text);
    for (size_t i = 0; i < u.size(); ++i) {
        char16_t c = u[i];
        if (c == u'\n') {
            e.width = std::max(e.width, line);
            line = 0;
            ++e.lines;
            continue;
        }
        // A surrogate pair is one character, above U+1100.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) ++i;
        line += (c < 0x1100 ? 0.5f : 1.0f) * static_cast<float>(fontSize);
    }
    e.width = std::max(e.width, line);
    return e;
}
}  // namespace

float Text::preferredWidth() const { return Measure(text_, fontSize_).width; }
float Text::preferredHeight() const {
    return static_cast<float>(Measure(text_, fontSize_).lines) * static_cast<float>(fontSize_);
}

}  // namespace engine::UI
