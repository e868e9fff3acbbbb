#include "ui/custom_input_field.h"

#include "platform/base/text.h"

namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Where to cut `units` to at most `keep` units without parting a pair.
size_t CutPoint(const std::u16string& units, size_t keep) {
    if (keep >= units.size()) return units.size();
    if (keep > 0 && IsHigh(units[keep - 1]) && IsLow(units[keep])) --keep;
    return keep;
}

// Places of one unit under a rule; 0 for an unknown rule.
int UnitWidth(CustomInputField::SplitType rule, char16_t u) {
    using S = CustomInputField::SplitType;
    switch (rule) {
        // Converted unit by unit: every non-ASCII unit becomes '?', which
        // counts two like the question mark itself.
        case S::ASCII: return u < 0x80 && u != u'?' ? 1 : 2;
        // The host's default encoding is UTF-8.
        case S::GB:
        case S::UTF8: return u < 0x80 ? 1 : 2;
        case S::Unicode: return (u >> 8) == 0 ? 1 : 2;
    }
    return 0;
}

}  // namespace

void CustomInputField::CheckLimit() { set_text(GetSplitName(splitType)); }

std::string CustomInputField::GetSplitName(SplitType checkType) const {
    if (UnitWidth(checkType, u'a') == 0) return {};
    const size_t limit = static_cast<size_t>(characterLimit() < 0 ? 0 : characterLimit());
    std::u16string units = base::text::ToUtf16(text());
    units.resize(CutPoint(units, limit + 1));
    size_t width = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        width += static_cast<size_t>(UnitWidth(checkType, units[i]));
        if (width > limit) {
            units.resize(CutPoint(units, i));
            break;
        }
    }
    return base::text::ToUtf8(units);
}

// ---------------------------------------------------------------- InputLimit

void InputLimit::Awake() {
    engine::UI::InputField* field = inputField.get();
    if (!field) return;
    // The field may outlive this guard; then it takes every character.
    engine::Ref<InputLimit> self = this;
    field->onValidateInput = [self](const std::string& text, int index, char16_t unit) -> char16_t {
        InputLimit* limit = self.get();
        return limit ? limit->Check(text, index, unit) : unit;
    };
}

int InputLimit::CalculatePlaces(const std::u16string& text) {
    numChinese = numChar = numOther = 0;
    for (char16_t u : text) {
        if (u >= 0x4E00 && u <= 0x9FA5) {
            ++numChinese;
        } else if (u < 0x100) {
            ++numChar;
        } else {
            ++numOther;
        }
    }
    return 2 * numChinese + numChar + 2 * numOther;
}

int InputLimit::CalculatePlaces(const std::string& utf8) { return CalculatePlaces(base::text::ToUtf16(utf8)); }

char16_t InputLimit::Check(const std::string& text, int charIndex, char16_t unit) {
    std::u16string next = base::text::ToUtf16(text);
    // The field offers a pair as its two halves, each against the text
    // without the pair: both halves are measured together, so the pair is
    // taken or refused whole.
    if (IsHigh(unit)) {
        next += {unit, char16_t{0xDC00}};
    } else if (IsLow(unit) && static_cast<size_t>(charIndex) == next.size() + 1) {
        next += {char16_t{0xD800}, unit};
    } else {
        next += unit;
    }
    return CalculatePlaces(next) > MaxLimit ? char16_t{0} : unit;
}
