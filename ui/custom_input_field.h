#pragma once
// Name-width limits: a Chinese character takes two places, a Latin letter one.
//
// CustomInputField is a text input whose CheckLimit cuts its own text to its
// character limit counted in places by one of four rules (GetSplitName).
// InputLimit guards another field: installed as its typed-character
// validator when the component wakes, it refuses a character that would
// take the text beyond MaxLimit places.
//
// Both count UTF-16 units, each with its own width, and never split a
// surrogate pair: a cut drops both halves, and InputLimit accepts or refuses
// a pair as a whole. Neither is bound for scripts; templates use them.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/input_field.h"

class CustomInputField : public engine::UI::InputField {
public:
    enum class SplitType : int { ASCII = 1, GB = 2, Unicode = 3, UTF8 = 4 };

    // Replaces the text with GetSplitName(splitType).
    void CheckLimit();
    // The text cut to its first characterLimit + 1 units, then to what fits
    // characterLimit places under `checkType`; "" for any other value.
    std::string GetSplitName(SplitType checkType) const;

    SplitType splitType = SplitType::ASCII;
};

class InputLimit : public engine::GameBehaviour {
public:
    // Installs the check on inputField (set by the template before this).
    void Awake() override;

    // Places of a text, counted per UTF-16 unit: U+4E00..U+9FA5 two
    // (numChinese), below U+0100 one (numChar), anything else two (numOther).
    int CalculatePlaces(const std::u16string& text);
    int CalculatePlaces(const std::string& utf8);
    // The validator: `unit` as given, or 0 when the text would grow beyond
    // MaxLimit places.
    char16_t Check(const std::string& text, int charIndex, char16_t unit);

    engine::Ref<engine::UI::InputField> inputField;
    int MaxLimit = 12;
    int numChinese = 0;
    int numChar = 0;
    int numOther = 0;
};
