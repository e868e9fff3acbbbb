// Meshes: array checks, submeshes, blend shapes and combining.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/mesh.h"
#include "platform/engine/player.h"
#include "platform/engine/skinned_mesh_renderer.h"

namespace {

using namespace engine;

// Builds small triangle meshes and checks how Mesh validates, stores and combines their arrays.
// The helper ties all three vertices to the last of the given bind poses, so that a shift of bone
// indices shows up when meshes are combined; it needs at least one pose. Vertices are set before
// triangles because indices are checked against them. The last test follows a mesh through a
// skinned renderer, its copy and the mesh's destruction.
Mesh* Triangle(float x, int poses) {
    Mesh* m = Mesh::Create();
    m->set_vertices({{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
    m->SetTriangles({0, 1, 2}, 0);
    BoneWeight w;
    w.weight0 = 1;
    w.boneIndex0 = poses - 1;
    m->set_boneWeights({w, w, w});
    m->set_bindposes(std::vector<Matrix4x4>(static_cast<size_t>(poses), Matrix4x4::identity()));
    return m;
}

TEST(Mesh, ArraysAndIndicesAreChecked) {
    Player player;
    Mesh* m = Triangle(0, 1);
    // Calls are kept as closures so that each runs inside the loop under its own trace.
    struct Case {
        const char* name;
        std::function<void()> call;
    } refused[] = {
        {"normals of another length", [&] { m->set_normals({{0, 0, 1}}); }},
        {"uv channel past 3", [&] { m->SetUVs(4, {}); }},
        {"index past the vertices", [&] { m->SetTriangles({0, 1, 3}, 0); }},
        {"triangles not in threes", [&] { m->SetTriangles({0, 1}, 0); }},
        {"negative index", [&] { m->SetIndices({-1}, MeshTopology::Points, 0); }},
        {"submesh past the count", [&] { m->SetTriangles({0, 1, 2}, 1); }},
        {"fewer vertices than indexed", [&] { m->set_vertices({{0, 0, 0}}); }},
        {"blend deltas of another length", [&] { m->AddBlendShapeFrame("s", 1, {{1, 0, 0}}, {}, {}); }},
    };
    // All cases share one mesh, so a refused call must leave it as it was: the vertex count and
    // the triangles are checked after each.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_ANY_THROW(c.call());
        EXPECT_EQ(m->vertexCount(), 3);
        EXPECT_EQ(m->GetTriangles(0), (std::vector<int>{0, 1, 2}));
    }
    m->SetIndices({0, 2}, MeshTopology::Lines, 0);
    // A submesh of lines has no triangles to give, so the list is empty rather than an error.
    EXPECT_TRUE(m->GetTriangles(0).empty());
    EXPECT_EQ(m->GetTopology(0), MeshTopology::Lines);

    // A new vertex count drops the per-vertex arrays that no longer fit.
    m->SetIndices({}, MeshTopology::Triangles, 0);
    // The indices had to be emptied first, since index 2 would not fit two vertices and the call
    // would be refused. Bone weights are one per vertex and are dropped; bind poses are one per
    // bone and stay.
    m->set_vertices({{0, 0, 0}, {1, 1, 1}});
    EXPECT_TRUE(m->boneWeights().empty());
    EXPECT_EQ(m->bindposes().size(), 1u);
}

TEST(Mesh, BlendShapeFramesReadBack) {
    Player player;
    Mesh* m = Triangle(0, 1);
    // Normal and tangent deltas may be left empty and read back as zeros. Frames with the same
    // name join one shape, so two calls give one shape with two frames.
    m->AddBlendShapeFrame("smile", 50, {{1, 0, 0}, {}, {}}, {}, {});
    m->AddBlendShapeFrame("smile", 100, {{2, 0, 0}, {}, {}}, {}, {});
    EXPECT_THROW(m->AddBlendShapeFrame("smile", 100, {}, {}, {}), base::ArgumentException);
    EXPECT_EQ(m->blendShapeCount(), 1);
    EXPECT_EQ(m->GetBlendShapeFrameCount(0), 2);
    // The caller sizes the output arrays to the vertex count, here 3; the array of 2 below is
    // refused.
    std::vector<Vector3> dv(3), dn(3), dt(3);
    m->GetBlendShapeFrameVertices(0, 1, dv, dn, dt);
    EXPECT_EQ(dv[0], Vector3(2, 0, 0));
    EXPECT_EQ(dn[0], Vector3(0, 0, 0));
    EXPECT_THROW(m->GetBlendShapeFrameVertices(1, 0, dv, dn, dt), base::ArgumentOutOfRangeException);
    std::vector<Vector3> shortArray(2);
    EXPECT_THROW(m->GetBlendShapeFrameVertices(0, 0, shortArray, dn, dt), base::ArgumentException);
}

TEST(Mesh, CombineKeepsInstancesApartAndShiftsBoneIndices) {
    Player player;
    Mesh* a = Triangle(0, 2);
    Mesh* b = Triangle(10, 3);
    b->set_colors({Color::red(), Color::red(), Color::red()});
    Mesh* two = Triangle(20, 1);
    // The count must be raised before submesh 1 can be given indices.
    two->set_subMeshCount(2);
    two->SetIndices({0, 1}, MeshTopology::Lines, 1);

    Mesh* out = Mesh::Create();
    // The null mesh and the submesh that a does not have are skipped without an error and add no
    // vertices or bind poses. Four instances remain, with their vertices starting at 0, 3, 6 and
    // 9.
    std::vector<CombineInstance> parts = {{a, 0}, {b, 0}, {nullptr, 0}, {two, 0}, {two, 1}, {a, 5}};
    out->CombineMeshes(parts, false, false);
    // Each instance brings its mesh's whole vertex set (two's twice).
    EXPECT_EQ(out->vertexCount(), 12);
    ASSERT_EQ(out->subMeshCount(), 4);
    EXPECT_EQ(out->GetTriangles(1), (std::vector<int>{3, 4, 5}));
    // Indices 0 and 1 are shifted by the 9 vertices of the three instances before.
    EXPECT_EQ(out->GetIndices(3), (std::vector<int>{9, 10}));
    EXPECT_EQ(out->GetTopology(3), MeshTopology::Lines);
    EXPECT_EQ(out->bindposes().size(), 2u + 3u + 1u + 1u);
    EXPECT_EQ(out->boneWeights()[0].boneIndex0, 1);
    // Bone indices are shifted by the bind poses that came before: b's index 2 becomes 2 + 2 = 4.
    // For vertex 9 the shift is 2 + 3 + 1 = 6.
    EXPECT_EQ(out->boneWeights()[3].boneIndex0, 2 + 2);
    EXPECT_EQ(out->boneWeights()[9].boneIndex0, 6 + 0);
    // Colours only b had: the rest are white.
    EXPECT_EQ(out->colors()[0], Color::white());
    EXPECT_EQ(out->colors()[3], Color::red());

    // Merged with matrices: one triangle list, moved vertices.
    CombineInstance moved{a, 0, Matrix4x4::TRS({0, 5, 0}, Quaternion::identity(), Vector3::one())};
    std::vector<CombineInstance> merged = {{a, 0}, moved};
    // Combining into the same mesh again replaces its content: the indices start at 0 and one
    // submesh is left. Vertex 3 is the first of the moved copy, so it is raised by 5.
    out->CombineMeshes(merged, true, true);
    EXPECT_EQ(out->subMeshCount(), 1);
    EXPECT_EQ(out->GetTriangles(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(out->vertices()[3], Vector3(0, 5, 0));
}

TEST(Mesh, SkinnedRendererCopyKeepsTheSharedMeshAndRemapsBones) {
    Player player;
    GameObject* part = GameObject::Create("Part");
    GameObject* hip = GameObject::Create("Hip");
    // The bone must lie under the copied object, so that the copy gets a hip of its own to point
    // to.
    hip->transform()->SetParent(part->transform(), false);
    auto* r = part->AddComponent<SkinnedMeshRenderer>();
    Mesh* m = Triangle(0, 1);
    r->set_sharedMesh(m);
    r->set_bones({hip->transform()});
    // A weight can be set at an index for which the mesh has no blend shape; it is kept and
    // copied, while a negative index reads as 0.
    r->SetBlendShapeWeight(2, 40);
    auto* copy = dynamic_cast<GameObject*>(Instantiate(part));
    ASSERT_NE(copy, nullptr);
    auto* cr = copy->GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(cr->sharedMesh(), m);
    ASSERT_EQ(cr->bones().size(), 1u);
    // The copy's bone is the hip in its own hierarchy and not the original's, though both
    // renderers share one mesh.
    EXPECT_TRUE(cr->bones()[0]->IsChildOf(copy->transform()));
    EXPECT_FLOAT_EQ(cr->GetBlendShapeWeight(2), 40);
    EXPECT_FLOAT_EQ(cr->GetBlendShapeWeight(-1), 0);

    DestroyImmediate(m);
    // The renderer reports a destroyed mesh as null, and changing the mesh through the old pointer
    // throws.
    EXPECT_EQ(r->sharedMesh(), nullptr);
    EXPECT_THROW(m->set_vertices({}), base::NullReferenceException);
}

}  // namespace
