#pragma once
// A font asset: only its name matters here, as the text generator measures
// every font alike. Fonts are engine-owned like textures: make them with
// Create, let go with Destroy / DestroyImmediate; a destroyed font reads as
// null through every Ref.
#include <string>

#include "platform/engine/object.h"

namespace engine {

class Font : public Object {
public:
    static Font* Create(std::string name);

protected:
    void OnObjectDestroyed() override { MarkDestroyed(); }

private:
    Font() = default;
};

}  // namespace engine
