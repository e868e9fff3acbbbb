#pragma once
// Pixel work for pet skins, watermarks and planar shadows. Coordinates are
// pixels from the lower-left corner; PetTexturePacker takes its positions
// from the upper-left corner. Reads outside a texture follow its wrap mode;
// writes outside are clipped. Main thread only; the textures live on the CPU.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/matrix4x4.h"
#include "platform/engine/texture2d.h"

class TextureCombine : public engine::Behaviour {
public:
    enum class WaterMarkConrner : int { uperLeft = 0, uperRight = 1, lowerLeft = 2, lowerRight = 3 };

    // Per pixel and channel the darkest value of all; the first texture must
    // be the largest both ways. An empty list, a null first texture or one
    // smaller than the largest size gives null with a logged error; null
    // later entries are skipped. A result side of 1 samples column (row) 0.
    // The result is a new engine-owned texture.
    static engine::Texture2D* CombinTextures(const std::vector<engine::Texture2D*>& tex);
    // Writes `target` into `source` at (startWidth, startHeight), uploads and
    // returns `source` (null with an error when either is null).
    static engine::Texture2D* CombineTwoTextures(engine::Texture2D* source, engine::Texture2D* target,
                                                 int startWidth, int startHeight);
    // Stamps `upTeture` into a corner of `backTextrue` (whose CPU pixels
    // change) and returns a new opaque RGB24 copy of the background; null
    // with an error when either is null.
    static engine::Texture2D* TextureOverlay(engine::Texture2D* backTextrue, engine::Texture2D* upTeture,
                                             WaterMarkConrner w, engine::Vector2 dis);
};

class PetTexturePacker {
public:
    // Resizes `texture` to width x height, clears it to transparent black and
    // pastes textures[i] with its upper-left corner at posStarts[i]. Null
    // entries are skipped; entries without a position are skipped with a
    // warning and make the result false. A null `texture` throws
    // base::ArgumentNullException; a bad size base::ArgumentException.
    bool PackTextures(engine::Texture2D* texture, const std::vector<engine::Texture2D*>& textures,
                      const std::vector<engine::Vector2>& posStarts, int width, int height);
};

class ShadowRenderer : public engine::Behaviour {
public:
    // Flattens geometry onto the plane (n, D) along the light (L, w): w = 0
    // for a directional light, 1 for a point light at L.
    static engine::Matrix4x4 UpdateShadowMatrix(engine::Vector3 planeNormal, float D, engine::Vector3 lightDir,
                                                float pointFlag);
    // The same with the light set through LightDir.
    static engine::Matrix4x4 UpdateShadowMatrix(engine::Vector3 planeNormal, float D, float pointFlag);
    static void set_LightDir(engine::Vector3 dir);
    static void ResetForTests();
};
