#pragma once
// Meshes: per-vertex arrays, submeshes of indices with a topology, bone
// weights with bind poses, and blend shapes (named shapes of weighted frames
// of per-vertex deltas).
//
// Meshes are engine-owned assets like textures: make them with Mesh::Create,
// let go with Destroy / DestroyImmediate; callers hold Ref<Mesh>. A destroyed
// mesh reads as empty and every setter on it throws
// base::NullReferenceException.
//
// Per-vertex arrays other than `vertices` are either empty or exactly as long
// as `vertices` (else base::ArgumentException, the mesh unchanged). Changing
// the vertex count drops the per-vertex arrays and blend shapes that no
// longer fit and is refused while a submesh indexes past the new count.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/matrix4x4.h"
#include "platform/engine/object.h"

namespace engine {

enum class MeshTopology : int { Triangles = 0, Quads = 2, Lines = 3, LineStrip = 4, Points = 5 };
// UInt16 holds indices up to 65535; larger ones need UInt32.
enum class IndexFormat : int { UInt16 = 0, UInt32 = 1 };

struct BoneWeight {
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    bool operator==(const BoneWeight&) const = default;
};

class Mesh;

// One piece of a combine: a submesh of a mesh, and the matrix applied when
// the combine uses matrices.
struct CombineInstance {
    Ref<Mesh> mesh;
    int subMeshIndex = 0;
    Matrix4x4 transform = Matrix4x4::identity();
};

class Mesh : public Object {
public:
    static Mesh* Create();

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    void set_vertices(std::vector<Vector3> v);
    const std::vector<Vector3>& normals() const { return normals_; }
    void set_normals(std::vector<Vector3> v);
    const std::vector<Vector4>& tangents() const { return tangents_; }
    void set_tangents(std::vector<Vector4> v);
    // Channels 0..3 are uv, uv2, uv3, uv4.
    const std::vector<Vector2>& uv() const { return uvs_[0]; }
    void set_uv(std::vector<Vector2> v) { SetUVs(0, std::move(v)); }
    const std::vector<Vector2>& uv2() const { return uvs_[1]; }
    void set_uv2(std::vector<Vector2> v) { SetUVs(1, std::move(v)); }
    const std::vector<Vector2>& uv3() const { return uvs_[2]; }
    void set_uv3(std::vector<Vector2> v) { SetUVs(2, std::move(v)); }
    const std::vector<Vector2>& uv4() const { return uvs_[3]; }
    void set_uv4(std::vector<Vector2> v) { SetUVs(3, std::move(v)); }
    // base::ArgumentOutOfRangeException for a channel outside 0..3.
    const std::vector<Vector2>& GetUVs(int channel) const;
    void SetUVs(int channel, std::vector<Vector2> v);
    const std::vector<Color>& colors() const { return colors_; }
    void set_colors(std::vector<Color> v);
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    void set_boneWeights(std::vector<BoneWeight> v);
    // Not per vertex: one matrix per bone of the skinning renderer.
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    void set_bindposes(std::vector<Matrix4x4> v);

    IndexFormat indexFormat() const { return indexFormat_; }
    // Refused (base::ArgumentException) for UInt16 while an index exceeds 65535.
    void set_indexFormat(IndexFormat f);

    // A new count keeps the first submeshes; new ones are empty triangle lists.
    // Negative: base::ArgumentOutOfRangeException.
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void set_subMeshCount(int n);
    // Submesh outside the count: base::ArgumentOutOfRangeException. Indices must name existing vertices,
    // fit the index format and (for SetTriangles) come in threes, else
    // base::ArgumentException and the submesh is unchanged.
    std::vector<int> GetTriangles(int subMesh) const;  // empty for a non-triangle submesh
    void SetTriangles(std::vector<int> triangles, int subMesh);
    std::vector<int> GetIndices(int subMesh) const;
    void SetIndices(std::vector<int> indices, MeshTopology topology, int subMesh);
    MeshTopology GetTopology(int subMesh) const;
    // Every triangle of every triangle submesh, in submesh order.
    std::vector<int> triangles() const;

    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    // base::ArgumentOutOfRangeException for a shape or frame outside the mesh.
    std::string GetBlendShapeName(int shape) const;
    int GetBlendShapeIndex(std::string_view name) const;  // -1 if absent
    int GetBlendShapeFrameCount(int shape) const;
    float GetBlendShapeFrameWeight(int shape, int frame) const;
    // Adds a frame to the shape of that name (a new shape when absent). Each
    // delta array is empty (zeros) or vertexCount long; frame weights of a
    // shape must rise (else base::ArgumentException).
    void AddBlendShapeFrame(const std::string& name, float weight, std::vector<Vector3> deltaVertices,
                            std::vector<Vector3> deltaNormals, std::vector<Vector3> deltaTangents);
    // Fills the three arrays with the frame's deltas; each array must hold
    // vertexCount entries (else base::ArgumentException).
    void GetBlendShapeFrameVertices(int shape, int frame, std::span<Vector3> deltaVertices,
                                    std::span<Vector3> deltaNormals, std::span<Vector3> deltaTangents) const;
    void ClearBlendShapes() { CheckAlive(); blendShapes_.clear(); }

    // Empties every array and submesh (one empty submesh stays).
    void Clear();

    // Replaces this mesh by the instances: every instance brings the whole
    // vertex set of its mesh, the bind poses concatenate and each instance's
    // bone-weight indices shift by the bind poses before it. Without merge,
    // each instance is one submesh (its topology kept); with merge, all
    // triangles go into one submesh. With matrices, positions, normals and
    // tangents go through the instance's transform. Null or dead meshes and
    // submeshes out of range are skipped with a logged error. Attributes that
    // only some meshes have are padded with zeros (white for colours); the
    // index format widens to UInt32 when the vertices need it.
    void CombineMeshes(std::span<const CombineInstance> instances, bool mergeSubMeshes = true,
                       bool useMatrices = true);

protected:
    void OnObjectDestroyed() override;

private:
    struct SubMesh {
        std::vector<int> indices;
        MeshTopology topology = MeshTopology::Triangles;
    };
    struct BlendFrame {
        float weight = 0;
        std::vector<Vector3> dv, dn, dt;
    };
    struct BlendShape {
        std::string name;
        std::vector<BlendFrame> frames;
    };

    Mesh();
    void CheckAlive() const;
    template <class V>
    void CheckPerVertex(const std::vector<V>& v, const char* what) const;
    const SubMesh& Sub(int subMesh) const;
    void CheckIndices(const std::vector<int>& indices) const;
    const BlendShape& Shape(int shape) const;

    std::vector<Vector3> vertices_, normals_;
    std::vector<Vector4> tangents_;
    std::vector<Vector2> uvs_[4];
    std::vector<Color> colors_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    std::vector<SubMesh> subMeshes_{1};
    std::vector<BlendShape> blendShapes_;
};

// The mesh of a plain (unskinned) renderer. `mesh` and `sharedMesh` name the
// same mesh here: there is no per-renderer copy.
class MeshFilter : public Component {
public:
    Mesh* sharedMesh() const { return mesh_.get(); }
    void set_sharedMesh(Mesh* m) { mesh_ = m; }
    Mesh* mesh() const { return mesh_.get(); }
    void set_mesh(Mesh* m) { mesh_ = m; }

private:
    Ref<Mesh> mesh_;
};

// "engine.MeshFilter" for scenes and templates; idempotent.
void RegisterMeshClasses();

}  // namespace engine
