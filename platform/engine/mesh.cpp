/*
 * Stores mesh data and keeps its arrays consistent with one another. The registry in Meshes() owns
 * the objects; Create adds to it and clears out dead entries. Setters validate before they assign,
 * so a rejected call leaves the mesh unchanged, and later code relies on this: stored indices name
 * existing vertices, non-empty attributes match the vertex count, and blend frames are full
 * length. CombineMeshes reads the private arrays of its sources under those rules and replaces its
 * own arrays at the end.
 */
#include "platform/engine/mesh.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/base/errors.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/log.h"

namespace engine {

namespace {

// Also decides when CombineMeshes widens the format: 65536 vertices still fit, since their highest
// index is 65535.
constexpr int kMaxUInt16Index = 65535;

// Live meshes; destroyed ones are dropped on the next Create, never from
// inside the destroy call.
std::vector<std::unique_ptr<Mesh>>& Meshes() {
    // Holding pointers and not Mesh values keeps each mesh at a fixed address while the vector
    // grows or is compacted, so the raw pointers given out by Create stay valid until the mesh is
    // purged.
    static std::vector<std::unique_ptr<Mesh>> v;
    return v;
}

// Frees the meshes that are marked destroyed. Any raw pointer to one of them dangles from here on.
void Purge() {
    auto& m = Meshes();
    m.erase(std::remove_if(m.begin(), m.end(), [](const auto& p) { return !p->IsAlive(); }), m.end());
}

// Appends one instance's attribute so that its entries start at offset, the instance's first
// vertex. While nothing has been stored, an empty input is left for later: if a mesh of 4 vertices
// has no colours and the next of 3 has them, the first call returns, and the second pads to 4 and
// inserts 3, making 7. An empty input after real data adds count pads.
template <class V>
void Append(std::vector<V>& out, const std::vector<V>& in, size_t offset, size_t count, V pad) {
    if (in.empty() && out.empty()) return;
    out.resize(offset, pad);
    if (in.empty())
        out.resize(offset + count, pad);
    else
        out.insert(out.end(), in.begin(), in.end());
}

}  // namespace

Mesh* Mesh::Create() {
    // Purging comes before the new mesh is added, so a destroyed mesh keeps its memory at least
    // until the next Create.
    Purge();
    auto& all = Meshes();
    all.push_back(std::unique_ptr<Mesh>(new Mesh()));
    return all.back().get();
}

Mesh::Mesh() = default;

// Marks the mesh dead and empties its arrays, but the object itself stays in the registry. The
// submesh list drops to zero entries here, whereas Clear leaves one.
void Mesh::OnObjectDestroyed() {
    MarkDestroyed();
    vertices_ = {};
    normals_ = {};
    tangents_ = {};
    for (auto& u : uvs_) u = {};
    colors_ = {};
    boneWeights_ = {};
    bindposes_ = {};
    subMeshes_ = {};
    blendShapes_ = {};
}

// Gives "The Mesh 'Cube' has been destroyed.", or the same without the quoted part for an unnamed
// mesh.
void Mesh::CheckAlive() const {
    if (!IsAlive())
        throw base::NullReferenceException("The Mesh " + (name().empty() ? std::string() : "'" + name() + "' ") +
                                           "has been destroyed.");
}

// Gate for the per-vertex setters. An empty array passes and so serves to remove the attribute.
// Vertices must therefore be set before the attributes: on a new mesh with no vertices, a
// non-empty normals array is refused.
template <class V>
void Mesh::CheckPerVertex(const std::vector<V>& v, const char* what) const {
    CheckAlive();
    if (!v.empty() && v.size() != vertices_.size())
        throw base::ArgumentException(std::string("Mesh.") + what +
                                      " is out of bounds. The supplied array needs to be the same size as the "
                                      "Mesh.vertices array.");
}

// With an unchanged count, attributes, indices and blend shapes are all kept, so moving vertices
// around is cheap for the caller. With a new count, the indices are checked before anything is
// dropped. If the mesh uses indices 0, 1, 2, going from 4 vertices to 3 is accepted and to 2 is
// refused.
void Mesh::set_vertices(std::vector<Vector3> v) {
    CheckAlive();
    if (v.size() != vertices_.size()) {
        for (const auto& s : subMeshes_)
            for (int i : s.indices)
                if (static_cast<size_t>(i) >= v.size())
                    throw base::ArgumentException("Mesh.vertices is too small. The supplied vertex array has less "
                                                  "vertices than are referenced by the triangles array.");
        // Bind poses are not passed to this, because they are counted per bone and not per vertex.
        const auto drop = [&](auto& a) {
            if (a.size() != v.size()) a.clear();
        };
        drop(normals_);
        drop(tangents_);
        for (auto& u : uvs_) drop(u);
        drop(colors_);
        drop(boneWeights_);
        blendShapes_.clear();
    }
    vertices_ = std::move(v);
}

void Mesh::set_normals(std::vector<Vector3> v) {
    CheckPerVertex(v, "normals");
    normals_ = std::move(v);
}

void Mesh::set_tangents(std::vector<Vector4> v) {
    CheckPerVertex(v, "tangents");
    tangents_ = std::move(v);
}

const std::vector<Vector2>& Mesh::GetUVs(int channel) const {
    if (channel < 0 || channel > 3) throw base::ArgumentOutOfRangeException("uv channel " + std::to_string(channel));
    return uvs_[channel];
}

void Mesh::SetUVs(int channel, std::vector<Vector2> v) {
    // Tested ahead of CheckPerVertex, so a bad channel is reported as such even on a destroyed
    // mesh, and uvs_ is never indexed outside its four entries.
    if (channel < 0 || channel > 3) throw base::ArgumentOutOfRangeException("uv channel " + std::to_string(channel));
    CheckPerVertex(v, "uv");
    uvs_[channel] = std::move(v);
}

void Mesh::set_colors(std::vector<Color> v) {
    CheckPerVertex(v, "colors");
    colors_ = std::move(v);
}

void Mesh::set_boneWeights(std::vector<BoneWeight> v) {
    CheckPerVertex(v, "boneWeights");
    boneWeights_ = std::move(v);
}

void Mesh::set_bindposes(std::vector<Matrix4x4> v) {
    CheckAlive();
    bindposes_ = std::move(v);
}

void Mesh::set_indexFormat(IndexFormat f) {
    CheckAlive();
    // Widening to UInt32 needs no scan, since any stored index fits it.
    if (f == IndexFormat::UInt16)
        for (const auto& s : subMeshes_)
            for (int i : s.indices)
                if (i > kMaxUInt16Index)
                    throw base::ArgumentException("The mesh has indices above 65535: it needs the UInt32 format");
    indexFormat_ = f;
}

void Mesh::set_subMeshCount(int n) {
    CheckAlive();
    // Must precede the cast below, which would turn a negative count into a huge size. Zero is
    // allowed and leaves no submesh to set indices on.
    if (n < 0) throw base::ArgumentOutOfRangeException("subMeshCount can't be negative");
    subMeshes_.resize(static_cast<size_t>(n));
}

// Common bounds check for submesh access. A destroyed mesh fails the alive check first and so
// reports destruction, not a bad index.
const Mesh::SubMesh& Mesh::Sub(int subMesh) const {
    CheckAlive();
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw base::ArgumentOutOfRangeException("Failed getting submesh. Submesh index is out of bounds: " +
                                                std::to_string(subMesh));
    return subMeshes_[static_cast<size_t>(subMesh)];
}

// Rejects the whole list at the first bad index; an empty list passes. The format test matters
// once a UInt16 mesh has more than 65536 vertices: index 70000 may exist there but still not fit.
void Mesh::CheckIndices(const std::vector<int>& indices) const {
    for (int i : indices) {
        if (i < 0 || i >= vertexCount())
            throw base::ArgumentException("Failed setting triangles. Some indices are referencing out of bounds "
                                          "vertices. IndexCount: " + std::to_string(indices.size()) +
                                          ", VertexCount: " + std::to_string(vertexCount()));
        if (indexFormat_ == IndexFormat::UInt16 && i > kMaxUInt16Index)
            throw base::ArgumentException("Index " + std::to_string(i) + " does not fit the UInt16 index format");
    }
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    const SubMesh& s = Sub(subMesh);
    return s.topology == MeshTopology::Triangles ? s.indices : std::vector<int>{};
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    SetIndices(std::move(triangles), MeshTopology::Triangles, subMesh);
}

std::vector<int> Mesh::GetIndices(int subMesh) const { return Sub(subMesh).indices; }

void Mesh::SetIndices(std::vector<int> indices, MeshTopology topology, int subMesh) {
    // Called for its checks alone; the writable submesh is fetched further down, after the indices
    // have passed.
    Sub(subMesh);
    if (topology == MeshTopology::Triangles && indices.size() % 3 != 0)
        throw base::ArgumentException("Failed setting triangles. The number of supplied triangle indices must be a "
                                      "multiple of 3.");
    if (topology == MeshTopology::Quads && indices.size() % 4 != 0)
        throw base::ArgumentException("The number of quad indices must be a multiple of 4.");
    CheckIndices(indices);
    auto& s = subMeshes_[static_cast<size_t>(subMesh)];
    s.indices = std::move(indices);
    s.topology = topology;
}

MeshTopology Mesh::GetTopology(int subMesh) const { return Sub(subMesh).topology; }

// Submeshes of other topologies are skipped, so positions in the result do not tell which submesh
// a triangle came from.
std::vector<int> Mesh::triangles() const {
    CheckAlive();
    std::vector<int> out;
    for (const auto& s : subMeshes_)
        if (s.topology == MeshTopology::Triangles) out.insert(out.end(), s.indices.begin(), s.indices.end());
    return out;
}

const Mesh::BlendShape& Mesh::Shape(int shape) const {
    CheckAlive();
    if (shape < 0 || shape >= blendShapeCount())
        throw base::ArgumentOutOfRangeException("Blend shape index out of range: " + std::to_string(shape));
    return blendShapes_[static_cast<size_t>(shape)];
}

std::string Mesh::GetBlendShapeName(int shape) const { return Shape(shape).name; }

// Linear search for an exact name. AddBlendShapeFrame looks names up here before adding, which
// keeps them unique within the mesh.
int Mesh::GetBlendShapeIndex(std::string_view name) const {
    CheckAlive();
    for (size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i].name == name) return static_cast<int>(i);
    return -1;
}

int Mesh::GetBlendShapeFrameCount(int shape) const { return static_cast<int>(Shape(shape).frames.size()); }

float Mesh::GetBlendShapeFrameWeight(int shape, int frame) const {
    const BlendShape& s = Shape(shape);
    if (frame < 0 || static_cast<size_t>(frame) >= s.frames.size())
        throw base::ArgumentOutOfRangeException("Blend shape frame index out of range: " + std::to_string(frame));
    return s.frames[static_cast<size_t>(frame)].weight;
}

void Mesh::AddBlendShapeFrame(const std::string& name, float weight, std::vector<Vector3> dv,
                              std::vector<Vector3> dn, std::vector<Vector3> dt) {
    CheckAlive();
    CheckPerVertex(dv, "blend shape vertices");
    CheckPerVertex(dn, "blend shape normals");
    CheckPerVertex(dt, "blend shape tangents");
    const size_t n = vertices_.size();
    // Each array is empty or already n long at this point, so resizing either fills it with zero
    // deltas or does nothing. GetBlendShapeFrameVertices relies on stored frames having the full
    // length.
    dv.resize(n);
    dn.resize(n);
    dt.resize(n);
    const int at = GetBlendShapeIndex(name);
    if (at >= 0) {
        auto& frames = blendShapes_[static_cast<size_t>(at)].frames;
        // back() is valid because a shape is created together with its first frame. Equal weights
        // are refused, and the negated form refuses NaN as well. After a frame of weight 50,
        // another 50 throws and 100 is added.
        if (!(weight > frames.back().weight))
            throw base::ArgumentException("Blend shape frame weights must rise within the shape '" + name + "'");
        frames.push_back({weight, std::move(dv), std::move(dn), std::move(dt)});
        return;
    }
    blendShapes_.push_back({name, {{weight, std::move(dv), std::move(dn), std::move(dt)}}});
}

void Mesh::GetBlendShapeFrameVertices(int shape, int frame, std::span<Vector3> dv, std::span<Vector3> dn,
                                      std::span<Vector3> dt) const {
    GetBlendShapeFrameWeight(shape, frame);  // checks both indices
    const size_t n = vertices_.size();
    // Checked before copying because std::copy does not look at the size of its destination.
    if (dv.size() != n || dn.size() != n || dt.size() != n)
        throw base::ArgumentException("The blend shape delta arrays need exactly " + std::to_string(n) + " entries");
    const BlendFrame& f = blendShapes_[static_cast<size_t>(shape)].frames[static_cast<size_t>(frame)];
    std::copy(f.dv.begin(), f.dv.end(), dv.begin());
    std::copy(f.dn.begin(), f.dn.end(), dn.begin());
    std::copy(f.dt.begin(), f.dt.end(), dt.begin());
}

// Keeps the index format, so a mesh switched to UInt32 stays that way.
void Mesh::Clear() {
    CheckAlive();
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    for (auto& u : uvs_) u.clear();
    colors_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    // The remaining submesh is an empty triangle list, so SetTriangles(..., 0) works right after
    // Clear.
    subMeshes_.assign(1, {});
    blendShapes_.clear();
}

// Runs in two passes: the first rejects bad instances and finds which attributes occur at all, the
// second appends the data. Since the sources are only read until the commit, an instance may name
// this very mesh.
void Mesh::CombineMeshes(std::span<const CombineInstance> instances, bool mergeSubMeshes, bool useMatrices) {
    CheckAlive();
    // Built aside and committed at the end: a throw leaves this mesh as it was.
    std::vector<Vector3> vertices, normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uvs[4];
    std::vector<Color> colors;
    std::vector<BoneWeight> weights;
    std::vector<Matrix4x4> bindposes;
    std::vector<SubMesh> subs;
    bool anyNormals = false, anyTangents = false, anyColors = false, anyWeights = false, anyUV[4] = {};
    std::vector<const Mesh*> meshes;
    for (size_t k = 0; k < instances.size(); ++k) {
        const Mesh* m = instances[k].mesh.get();
        if (!m || instances[k].subMeshIndex < 0 || instances[k].subMeshIndex >= m->subMeshCount()) {
            Debug::LogError("Combine mesh instance " + std::to_string(k) +
                            (m ? " has no submesh " + std::to_string(instances[k].subMeshIndex) : " is null") +
                            ": skipped");
            // The null placeholder keeps meshes[k] in step with instances[k] for the second pass.
            meshes.push_back(nullptr);
            continue;
        }
        meshes.push_back(m);
        // The flags have to be complete before anything is appended: if just the last mesh has
        // normals, the earlier ones already need padding.
        anyNormals |= !m->normals_.empty();
        anyTangents |= !m->tangents_.empty();
        anyColors |= !m->colors_.empty();
        anyWeights |= !m->boneWeights_.empty();
        for (int c = 0; c < 4; ++c) anyUV[c] |= !m->uvs_[c].empty();
    }
    if (mergeSubMeshes) subs.resize(1);
    for (size_t k = 0; k < instances.size(); ++k) {
        const Mesh* m = meshes[k];
        if (!m) continue;
        // Position of this instance's first vertex in the result; attributes are aligned to it and
        // indices shifted by it.
        const size_t base = vertices.size();
        const size_t n = m->vertices_.size();
        const Matrix4x4& t = instances[k].transform;
        for (const Vector3& v : m->vertices_) vertices.push_back(useMatrices ? t.MultiplyPoint3x4(v) : v);
        if (anyNormals) {
            normals.resize(base);
            if (m->normals_.empty()) normals.resize(base + n);
            for (const Vector3& v : m->normals_)
                normals.push_back(useMatrices ? t.MultiplyVector(v).normalized() : v);
        }
        if (anyTangents) {
            tangents.resize(base);
            if (m->tangents_.empty()) tangents.resize(base + n);
            for (const Vector4& v : m->tangents_) {
                if (!useMatrices) {
                    tangents.push_back(v);
                    continue;
                }
                // Scale in the matrix changes the length, so the direction is normalised again:
                // (0, 1, 0) under a uniform scale of 2 becomes (0, 2, 0), then (0, 1, 0). w is no
                // part of the direction and is carried over.
                const Vector3 d = t.MultiplyVector({v.x, v.y, v.z}).normalized();
                tangents.push_back({d.x, d.y, d.z, v.w});
            }
        }
        for (int c = 0; c < 4; ++c)
            if (anyUV[c]) Append(uvs[c], m->uvs_[c], base, n, Vector2{});
        if (anyColors) Append(colors, m->colors_, base, n, Color::white());
        if (anyWeights) {
            // Taken before this mesh's own bind poses are appended below; the other order would
            // shift by too much. With 2 poses already collected, bone index 1 becomes 3.
            const int shift = static_cast<int>(bindposes.size());
            weights.resize(base);
            if (m->boneWeights_.empty()) weights.resize(base + n);
            for (BoneWeight w : m->boneWeights_) {
                w.boneIndex0 += shift;
                w.boneIndex1 += shift;
                w.boneIndex2 += shift;
                w.boneIndex3 += shift;
                weights.push_back(w);
            }
        }
        bindposes.insert(bindposes.end(), m->bindposes_.begin(), m->bindposes_.end());
        const SubMesh& src = m->subMeshes_[static_cast<size_t>(instances[k].subMeshIndex)];
        // The vertices, attributes and bind poses have been added by now and stay in the result;
        // just the indices are dropped.
        if (mergeSubMeshes && src.topology != MeshTopology::Triangles) {
            Debug::LogError("Combine mesh instance " + std::to_string(k) +
                            ": only triangle submeshes can be merged; its indices are left out");
            continue;
        }
        // The reference from emplace_back holds for this iteration only, as a later one may
        // reallocate subs.
        SubMesh& dst = mergeSubMeshes ? subs[0] : subs.emplace_back();
        dst.topology = src.topology;
        // With 4 vertices already in the result, index 2 of this instance becomes 6.
        for (int i : src.indices) dst.indices.push_back(i + static_cast<int>(base));
    }
    if (vertices.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw base::ArgumentException("The combined mesh has too many vertices");
    // Without merging, an empty or fully skipped list of instances produces no submesh; this
    // leaves one empty one, as Clear does.
    if (subs.empty()) subs.resize(1);
    // The commit. Blend shapes are dropped since their deltas belong to the replaced vertices.
    vertices_ = std::move(vertices);
    normals_ = std::move(normals);
    tangents_ = std::move(tangents);
    for (int c = 0; c < 4; ++c) uvs_[c] = std::move(uvs[c]);
    colors_ = std::move(colors);
    boneWeights_ = std::move(weights);
    bindposes_ = std::move(bindposes);
    subMeshes_ = std::move(subs);
    blendShapes_.clear();
    // Widens but never narrows: a mesh already on UInt32 keeps it even when the result is small.
    if (vertices_.size() > static_cast<size_t>(kMaxUInt16Index) + 1) indexFormat_ = IndexFormat::UInt32;
}

void RegisterMeshClasses() {
    auto& r = ClassRegistry::Instance();
    // An earlier registration ends the call here, before the component and its field are added a
    // second time.
    if (r.Find("engine.MeshFilter")) return;
    r.RegisterComponent<MeshFilter>("engine.MeshFilter")
        .AddField(
            "sharedMesh",
            [](Object& o, const base::Json& j) {
                ClassInfo::Cast<MeshFilter>(o).set_sharedMesh(JsonValue<Ref<Mesh>>::Read(j).get());
            },
            [](const Object& o) {
                // The const_cast is there to call Cast on a const object; the mesh reference is
                // read and nothing is modified.
                return JsonValue<Ref<Mesh>>::Write(ClassInfo::Cast<MeshFilter>(const_cast<Object&>(o)).sharedMesh());
            });
}

}  // namespace engine
