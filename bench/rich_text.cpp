// Assigning and laying out a rich text of about 2,000 displayed units with 50
// tags, against the plain Text given the same text with the tags already
// replaced by their placeholders: the ratio is the cost of the tag pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/paired_ratio.h"
#include "platform/base/text.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "ui/emoji_text.h"

namespace {

constexpr int kTags = 50;

// Two sources that differ in their first letter, so every assignment is a change.
std::string Source(char first) {
    static const char* const kTags4[] = {"<t=1,5>", "<t=2,3>", "<t=3,7>", "<t=4,go there,ff0000>"};
    std::string s;
    for (int i = 0; i < kTags; ++i) {
        // Each piece is 15 characters of text followed by one tag. Only the very first letter
        // differs between sources, so both have the same length and the same tags.
        s += (i == 0 ? std::string(1, first) : std::string("w")) + "ords and more.";
        // The four tag forms take turns: over 50 tags the first two occur 13 times and the last
        // two 12 times.
        s += kTags4[i % 4];
    }
    return s;
}

struct Fixture {
    // Comes first so that the player is there before the constructor creates any object, and is
    // destroyed after the strings.
    engine::Player player;
    engine::UI::Text* plain = nullptr;
    EmojiText::EmojiText* rich = nullptr;
    std::string richA = Source('a'), richB = Source('b');
    std::string plainA, plainB;

    Fixture() {
        auto* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::RectTransform>()->set_sizeDelta({1080, 1920});
        root->AddComponent<engine::UI::Canvas>();
        // Both texts get the same parent and the same box, and below the same font size, so they
        // differ only in the tags.
        auto make = [&](const char* name) {
            auto* go = engine::GameObject::Create(name);
            go->AddComponent<engine::RectTransform>()->set_sizeDelta({1000, 1800});
            go->transform()->SetParent(root->transform(), false);
            return go;
        };
        plain = make("Plain")->AddComponent<engine::UI::Text>();
        rich = make("Rich")->AddComponent<EmojiText::EmojiText>();
        plain->set_fontSize(20);
        rich->set_fontSize(20);
        rich->set_text(richA);
        // After set_text, text() gives back the string with the tags replaced. Taking the plain
        // strings from the rich component keeps the two layouts on identical input, even if the
        // placeholders change.
        plainA = rich->text();
        rich->set_text(richB);
        plainB = rich->text();
    }
    void Rich(bool odd) {
        rich->set_text(odd ? richB : richA);
        // Rebuild is called directly, so the layout is timed without the rest of a player frame.
        rich->Rebuild();
        benchmark::DoNotOptimize(rich->mesh().data());
    }
    void Plain(bool odd) {
        plain->set_text(odd ? plainB : plainA);
        plain->Rebuild();
        benchmark::DoNotOptimize(plain->mesh().data());
    }
};

void BM_RichText(benchmark::State& state) {
    Fixture f;
    bool odd = false;
    // The flag flips on each pass, so consecutive iterations never assign the same string.
    for (auto _ : state) f.Rich(odd = !odd);
}

void BM_PlainTextWithPlaceholders(benchmark::State& state) {
    Fixture f;
    bool odd = false;
    for (auto _ : state) f.Plain(odd = !odd);
}

BENCHMARK(BM_RichText);
BENCHMARK(BM_PlainTextWithPlaceholders);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture f;
    std::printf("displayed units: %zu, tags: %zu\n", base::text::Utf16Length(f.plainA), f.rich->tags().size());
    bool a = false, b = false;
    // Each side has its own flag, so its text alternates across batches too. With a shared flag
    // and batches of three, Rich would run B A B, Plain A B A, and Rich would then begin with the
    // B it already holds.
    const double r = bench::PairedRatio([&] { f.Rich(a = !a); }, [&] { f.Plain(b = !b); });
    std::printf("rich text (tags parsed, placeholders found) / plain Text with placeholders: %.2fx\n", r);
    EmojiText::EmojiText::ResetForTests();
    return 0;
}
