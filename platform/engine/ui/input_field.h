#pragma once
// A single-line text input. Pressing it selects it; while it is the event
// system's selected object it takes the text typed each frame (Input's
// inputString): each character goes through onValidateInput (0 refuses) and
// the character limit, a backspace removes the last character, a newline
// ends the edit. Losing the selection ends the edit too (onEndEdit).
//
// Text is UTF-8; the limit and the validator's index count UTF-16 units. A
// character outside the BMP is offered to the validator as its two units in
// turn and is kept or dropped whole, so no text ends in half a pair.
// Subclasses may override Append and Validate.
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/pointer_events.h"

namespace engine::UI {

class Text;

class InputField : public GameBehaviour,
                   public IPointerDownHandler,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IUpdateSelectedHandler {
public:
    // (text so far, index of the new unit, the unit) -> the unit to add, 0 to refuse.
    using OnValidateInput = std::function<char16_t(const std::string& text, int charIndex, char16_t addedChar)>;

    const std::string& text() const { return text_; }
    // Cut to the character limit; raises onValueChanged when it changes.
    void set_text(std::string value) { SetText(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { SetText(std::move(value), false); }
    // UTF-16 units; 0 is no limit. Setting it cuts the text.
    int characterLimit() const { return characterLimit_; }
    void set_characterLimit(int v);
    bool interactable() const { return interactable_; }
    void set_interactable(bool v) { interactable_ = v; }
    bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
    bool isFocused() const { return focused_; }
    // The label that shows the text (kept in step with it).
    Text* textComponent() const { return textComponent_.get(); }
    void set_textComponent(Text* t);

    // Selects the field (the event system's selected object).
    void ActivateInputField();
    void DeactivateInputField();

    OnValidateInput onValidateInput;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData&) override {}
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;

protected:
    // Adds typed text (UTF-8), one character at a time.
    virtual void Append(const std::string& typed);
    // The unit to add at `index` of `text`, 0 to refuse; by default
    // onValidateInput, or the unit itself without one.
    virtual char16_t Validate(const std::string& text, int index, char16_t unit);
    // The UTF-16 text cut to the limit, never inside a surrogate pair.
    std::u16string CutToLimit(std::u16string units) const;

private:
    void SetText(std::string value, bool notify);
    void AppendCodePoint(std::u16string& units, char32_t cp);
    void SyncLabel();

    std::string text_;
    int characterLimit_ = 0;
    bool interactable_ = true;
    bool focused_ = false;
    Ref<Text> textComponent_;
};

}  // namespace engine::UI
