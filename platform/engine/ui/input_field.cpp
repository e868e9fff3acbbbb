/*
 * Turns typed input into edits of a UTF-8 string, working in UTF-16 units in between. Focus
 * follows selection: a left press asks the event system to select the object, OnSelect sets the
 * focus and OnDeselect ends the edit. While focused, OnUpdateSelected passes each frame's typed
 * text to Append, and every change of the text ends in SetText, which applies the limit, updates
 * the label and then notifies.
 */
#include "platform/engine/ui/input_field.h"

#include "platform/base/text.h"
#include "platform/engine/input.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/text.h"

namespace engine::UI {

namespace {
bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
}  // namespace

std::u16string InputField::CutToLimit(std::u16string units) const {
    if (characterLimit_ <= 0 || units.size() <= static_cast<size_t>(characterLimit_)) return units;
    size_t keep = static_cast<size_t>(characterLimit_);
    // With a limit of 3, "ab" plus a pair is 4 units; the cut would fall between the halves, so 2
    // are kept.
    if (IsHigh(units[keep - 1]) && IsLow(units[keep])) --keep;  // both halves go
    units.resize(keep);
    return units;
}

void InputField::SetText(std::string value, bool notify) {
    std::string cut = base::text::ToUtf8(CutToLimit(base::text::ToUtf16(value)));
    // Compared after the cut, so input that only exceeds the limit raises no event.
    if (cut == text_) return;
    text_ = std::move(cut);
    SyncLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::set_characterLimit(int v) {
    characterLimit_ = v < 0 ? 0 : v;
    // Running the current text through SetText again shortens it if needed, and listeners hear of
    // it only then.
    SetText(text_, true);
}

void InputField::set_textComponent(Text* t) {
    textComponent_ = t;
    SyncLabel();
}

void InputField::SyncLabel() {
    if (Text* t = textComponent_.get()) t->set_text(text_);
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    EventSystem* es = EventSystem::current();
    if (es && es->currentSelectedGameObject() == gameObject()) {
        // The deselect call that follows from this ends the edit; the branch below ends it
        // directly when the object is not the selected one.
        es->SetSelectedGameObject(nullptr);
    } else if (focused_) {
        BaseEventData e;
        OnDeselect(e);
    }
}

void InputField::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    ActivateInputField();
}

// A field that is not interactable can be selected but takes no typing.
void InputField::OnSelect(BaseEventData&) { focused_ = IsInteractable(); }

void InputField::OnDeselect(BaseEventData&) {
    if (!focused_) return;
    // Cleared before the listeners run, so one that deactivates the field again cannot raise
    // onEndEdit twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!focused_) return;
    const std::string& typed = Input::inputString();
    if (typed.empty()) return;
    Append(typed);
    e.Use();
}

char16_t InputField::Validate(const std::string& text, int index, char16_t unit) {
    return onValidateInput ? onValidateInput(text, index, unit) : unit;
}

void InputField::Append(const std::string& typed) {
    // Listeners may destroy the field or end its focus; the loop tests this Ref before it reads
    // focused_, and drops the remaining input in either case.
    Ref<InputField> self = this;
    std::u16string units = base::text::ToUtf16(text_);
    const std::u16string in = base::text::ToUtf16(typed);
    for (size_t i = 0; i < in.size() && self && focused_; ++i) {
        char16_t u = in[i];
        if (u == u'\b') {
            if (!units.empty()) units.pop_back();
            // After the low half of a pair is removed, its high half goes too.
            if (!units.empty() && IsHigh(units.back())) units.pop_back();
            SetText(base::text::ToUtf8(units), true);
            continue;
        }
        if (u == u'\n' || u == u'\r') {
            DeactivateInputField();
            return;
        }
        char32_t cp = u;
        if (IsHigh(u) && i + 1 < in.size() && IsLow(in[i + 1])) {
            // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        }
        AppendCodePoint(units, cp);
    }
}

void InputField::AppendCodePoint(std::u16string& units, char32_t cp) {
    std::u16string add;
    if (cp >= 0x10000) {
        add = {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)), static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
    } else {
        add = {static_cast<char16_t>(cp)};
    }
    // At 4 units with a limit of 5, a single unit still fits but a pair would make 6 and is
    // refused.
    if (characterLimit_ > 0 && units.size() + add.size() > static_cast<size_t>(characterLimit_)) return;
    // Both halves of a pair see the text without the pair.
    const std::string before = base::text::ToUtf8(units);
    std::u16string next = units;
    for (char16_t u : add) {
        // The second half of a pair gets an index one higher than the first.
        char16_t got = Validate(before, static_cast<int>(next.size()), u);
        if (got == 0) return;  // refused: a pair goes whole or not at all
        next.push_back(got);
    }
    // The caller's units change only once every unit is accepted, so a refusal leaves them as they
    // were for the next character.
    units = std::move(next);
    SetText(base::text::ToUtf8(units), true);
}

}  // namespace engine::UI
