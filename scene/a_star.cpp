/*
 * Searches a grid of points for a path and walks a demo board along the result. Start builds the
 * cubes and gives each a callback; a click runs Cube::OnMouseUpAsButton, then DoPlayer::FindPath,
 * which cleans the shared grid and stores the path that AStarAlgorithm::FindPath returns. Update
 * then calls Step at intervals, and each step consumes one cell from the back of that path. Costs
 * and parent links live in the grid's points themselves, so one search must finish and clear its
 * parents before the next begins.
 */
#include "scene/a_star.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/class_registry.h"
#include "platform/engine/material.h"
#include "platform/engine/physics/primitive.h"
#include "platform/engine/renderer.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

AStarPoint::AStarPoint(int positionX, int positionY)
    : mPosition(static_cast<float>(positionX), static_cast<float>(positionY)),
      mPositionX(positionX),
      mPositionY(positionY) {}

// ---------------------------------------------------------------- the algorithm

namespace {
struct Statics {
    std::unique_ptr<AStarAlgorithm> instance;
};
Statics& S() {
    static Statics s;
    return s;
}
}  // namespace

AStarAlgorithm::AStarAlgorithm() {
    for (int x = 0; x < mGridWidth; ++x)
        for (int y = 0; y < mGridHeight; ++y) mPointGrid[x][y] = std::make_unique<AStarPoint>(x, y);
}

AStarAlgorithm* AStarAlgorithm::GetInsatnce() {
    auto& s = S().instance;
    // new is spelled out because the constructor is private, which std::make_unique could not
    // reach.
    if (!s) s.reset(new AStarAlgorithm());
    return s.get();
}

// Replacing the holder destroys the instance with all its points, so pointers taken earlier
// dangle; the next GetInsatnce builds a fresh grid.
void AStarAlgorithm::ResetForTests() { S() = Statics{}; }

AStarPoint* AStarAlgorithm::GetAStarPoint(int x, int y) const { return OnGrid(x, y) ? mPointGrid[x][y].get() : nullptr; }

void AStarAlgorithm::InsertGridInfo(int x, int y, std::unique_ptr<AStarPoint> point) {
    // Destroys the point that was in the cell, so older pointers to it must be dropped. A null
    // point is stored as it is, which is why ClearGrid and CreateGrid test for null.
    if (OnGrid(x, y)) mPointGrid[x][y] = std::move(point);
}

void AStarAlgorithm::ClearGrid() {
    for (auto& column : mPointGrid)
        for (auto& p : column) {
            if (!p || p->mIsObstacle) continue;
            if (p->mGameObject) {
                engine::Destroy(p->mGameObject.get());
                p->mGameObject.Reset();
            }
            p->mParentPoint = nullptr;
        }
}

void AStarAlgorithm::CreateGrid() {
    for (auto& column : mPointGrid)
        for (auto& p : column)
            if (p) p->mParentPoint = nullptr;
}

void AStarAlgorithm::InitPoint() {
    for (int x = 0; x < mGridWidth; ++x)
        for (int y = 0; y < mGridHeight; ++y) mPointGrid[x][y] = std::make_unique<AStarPoint>(x, y);
    // Three columns of 5 cells give 15 obstacles. The refill above destroyed the former points, so
    // earlier pointers into the grid are dead by now.
    for (int x : {4, 9, 14})
        for (int y = 2; y <= 6; ++y) {
            AStarPoint& p = *mPointGrid[x][y];
            p.mIsObstacle = true;
            engine::GameObject* cube = scene::MakeCubePrimitive();
            cube->transform()->set_position({static_cast<float>(x), static_cast<float>(y), 0});
            scene::SetRendererColor(cube, engine::Color::blue());
        }
}

std::vector<AStarPoint*> AStarAlgorithm::Neighbours(const AStarPoint& p) const {
    const int x = p.mPositionX, y = p.mPositionY;
    auto open = [this](int cx, int cy) -> AStarPoint* {
        AStarPoint* q = GetAStarPoint(cx, cy);
        return q && !q->mIsObstacle ? q : nullptr;
    };
    AStarPoint* down = y >= 1 ? open(x, y - 1) : nullptr;
    AStarPoint* up = y < mGridHeight - 1 ? open(x, y + 1) : nullptr;
    AStarPoint* left = x >= 1 ? open(x - 1, y) : nullptr;
    AStarPoint* right = x < mGridWidth - 1 ? open(x + 1, y) : nullptr;
    std::vector<AStarPoint*> out;
    for (AStarPoint* q : {down, up, left, right})
        if (q) out.push_back(q);
    // Diagonals only past two open sides: no cutting a corner.
    auto diagonal = [&](AStarPoint* a, AStarPoint* b, int dx, int dy) {
        // From (3, 2) with (4, 2) blocked, right is null, so (4, 1) is not offered although it is
        // free; the path has to go by (3, 1).
        if (!a || !b) return;
        if (AStarPoint* q = open(x + dx, y + dy)) out.push_back(q);
    };
    diagonal(up, left, -1, 1);
    diagonal(down, left, -1, -1);
    diagonal(up, right, 1, 1);
    diagonal(down, right, 1, -1);
    return out;
}

// Needs the parent set first, since g is the parent's mG plus the straight distance to it. For the
// end (3, 4), the cell (1, 1) reached from a start (0, 0) with mG 0 gets g = 1.414, h = 2 + 3 = 5
// and mF = 6.414.
void AStarAlgorithm::Cost(AStarPoint& p, const AStarPoint& end) {
    const float h = static_cast<float>(std::abs(end.mPositionX - p.mPositionX) + std::abs(end.mPositionY - p.mPositionY));
    const float g = p.mParentPoint ? engine::Vector2::Distance(p.mPosition, p.mParentPoint->mPosition) + p.mParentPoint->mG : 0;
    p.mF = g + h;
    p.mG = g;
    p.mH = h;
}

std::optional<AStarPath> AStarAlgorithm::FindPath(AStarPoint* mStartPoint, AStarPoint* mEndPoint) {
    if (!mStartPoint || !mEndPoint) return std::nullopt;
    // Points off the grid have no neighbours the grid could name.
    if (!OnGrid(mStartPoint->mPositionX, mStartPoint->mPositionY) || !OnGrid(mEndPoint->mPositionX, mEndPoint->mPositionY))
        return std::nullopt;
    if (mEndPoint->mIsObstacle || mStartPoint->mPosition == mEndPoint->mPosition) return std::nullopt;
    std::vector<AStarPoint*> openList{mStartPoint}, closedList;
    auto contains = [](const std::vector<AStarPoint*>& list, const AStarPoint* p) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
    while (!openList.empty()) {
        auto best = openList.begin();
        for (auto it = openList.begin(); it != openList.end(); ++it)
            if ((*it)->mF < (*best)->mF) best = it;
        AStarPoint* current = *best;
        openList.erase(best);
        closedList.push_back(current);
        for (AStarPoint* n : Neighbours(*current)) {
            if (contains(closedList, n)) continue;
            if (contains(openList, n)) {
                const float g = engine::Vector2::Distance(current->mPosition, n->mPosition) + current->mG;
                // A cheaper way to a cell already waiting: its parent and g change, while mH stays
                // valid because it depends only on the cell and the end.
                if (g < n->mG) {
                    n->mParentPoint = current;
                    n->mF = g + n->mH;
                    n->mG = g;
                }
            } else {
                n->mParentPoint = current;
                Cost(*n, *mEndPoint);
                openList.push_back(n);
            }
        }
        // Stops as soon as the end has been reached, without waiting for it to be picked. If the
        // open list runs dry instead, the end still has no parent and the path below holds the end
        // alone.
        if (contains(openList, mEndPoint)) break;
    }
    AStarPath path;
    // Each cell at most once: a chain longer than the grid would be a cycle.
    for (AStarPoint* p = mEndPoint; p && path.size() < static_cast<size_t>(mGridWidth * mGridHeight); p = p->mParentPoint)
        path.push_back(p);
    // The chain has been read, so the links can go. A parent left on a cell that starts a later
    // search would carry that search's path on past its start.
    CreateGrid();
    return path;
}

// ---------------------------------------------------------------- the demo

void Cube::OnMouseUpAsButton() {
    if (!FindPath) return;
    const engine::Vector3 p = transform()->position();
    const float x = std::trunc(p.x), y = std::trunc(p.y);
    // Far off the board (or NaN) cannot name a cell; and an int cast would be undefined.
    if (!(std::fabs(x) < 1e9f && std::fabs(y) < 1e9f)) return;
    FindPath(static_cast<int>(x), static_cast<int>(y));
}

void DoPlayer::Start() {
    mCubeParent = engine::GameObject::Find("Plane");
    AStarAlgorithm* a = AStarAlgorithm::GetInsatnce();
    mStartPos = a->GetAStarPoint(0, 0);
    for (int x = 0; x < mGridWidth; ++x)
        for (int y = 0; y < mGridHeight; ++y) CreateCube(x, y, engine::Color::gray());
}

void DoPlayer::CreateCube(int x, int y, engine::Color color) {
    engine::GameObject* cube = scene::MakeCubePrimitive();
    if (mCubeParent) cube->transform()->SetParent(mCubeParent->transform());
    cube->transform()->set_position({static_cast<float>(x), static_cast<float>(y), 0});
    cube->transform()->set_localScale({0.9f, 0.9f, 0.9f});
    scene::SetRendererColor(cube, color);
    // The callback holds a handle and not this, so a click on a cube that outlives the DoPlayer
    // does nothing.
    engine::Ref<DoPlayer> self(this);
    cube->AddComponent<Cube>()->FindPath = [self](int tx, int ty) {
        if (DoPlayer* d = self.get()) d->FindPath(tx, ty);
    };
    board_[x][y] = cube;
    // Each board cube shows the grid cell at its coordinates.
    if (AStarPoint* p = AStarAlgorithm::GetInsatnce()->GetAStarPoint(x, y)) p->mGameObject = cube;
}

void DoPlayer::LinkBoard(bool link) {
    AStarAlgorithm* a = AStarAlgorithm::GetInsatnce();
    for (int x = 0; x < mGridWidth; ++x)
        for (int y = 0; y < mGridHeight; ++y) {
            AStarPoint* p = a->GetAStarPoint(x, y);
            if (!p) continue;
            if (link)
                p->mGameObject = board_[x][y];  // a walked cube stays gone (null)
            else if (p->mGameObject == board_[x][y])
                p->mGameObject.Reset();
        }
}

void DoPlayer::FindPath(int tx, int ty) {
    AStarAlgorithm* a = AStarAlgorithm::GetInsatnce();
    AStarPoint* end = a->GetAStarPoint(tx, ty);
    if (!end) return;
    // Dropping the path first stops the running walk, so a click on the start cell, for which the
    // search returns nullopt, leaves the board still.
    mPathPosList.reset();
    LinkBoard(false);
    a->ClearGrid();
    LinkBoard(true);
    mEndPos = end;
    mStartPos = a->GetAStarPoint(startX_, startY_);
    mPathPosList = a->FindPath(mStartPos, mEndPos);
}

void DoPlayer::Update() {
    // Runs on with no path too, so the first step after a click can come sooner than mTime.
    mTimer += engine::Time::deltaTime();
    if (mTimer < mTime) return;
    // The excess is dropped: with frames of 0.25 s and mTime 0.7, a step falls at 0.75 s and the
    // count restarts from 0.
    mTimer = 0;
    Step();
}

void DoPlayer::Step() {
    // The last remaining cell is the target and stays. For {end, middle, start}, one call destroys
    // the start's cube and colours the middle one, the next destroys the middle one and colours
    // the end, and {end} stops the walk.
    if (!mPathPosList || mPathPosList->size() < 2) return;
    AStarPoint* here = mPathPosList->back();
    // Read before the cube is destroyed. Without a cube or a material it is empty, and the next
    // cube keeps its own colour.
    const std::optional<engine::Color> marker = scene::RendererColor(here->mGameObject.get());
    mPathPosList->pop_back();
    engine::Destroy(here->mGameObject.get());
    here->mGameObject.Reset();
    if (marker) scene::SetRendererColor(mPathPosList->back()->mGameObject.get(), *marker);
}

void CamTest::Awake() {
    engine::GameObject* target = engine::GameObject::Find("_followTarget");
    if (!target) return;
    scene::SetRendererColor(target, engine::Color::red());
    _followTarget = target->transform();
    target->transform()->set_localScale({0.1f, 0.1f, 0.1f});
}

namespace scene {

engine::GameObject* MakeCubePrimitive() {
    return engine::CreatePrimitive(engine::PrimitiveType::Cube);
}

void SetRendererColor(engine::GameObject* go, engine::Color c) {
    if (!go) return;
    auto* r = go->GetComponent<engine::Renderer>();
    if (r && r->material()) r->material()->set_color(c);
}

std::optional<engine::Color> RendererColor(engine::GameObject* go) {
    if (!go) return std::nullopt;
    auto* r = go->GetComponent<engine::Renderer>();
    if (!r || !r->material()) return std::nullopt;
    return r->material()->color();
}

void RegisterPathDemoClasses() {
    auto& r = engine::ClassRegistry::Instance();
    r.RegisterComponent<DoPlayer>("DoPlayer").Field("mTime", &DoPlayer::mTime);
    r.RegisterComponent<Cube>("Cube");
    r.RegisterComponent<CamTest>("CamTest").Field("_distance", &CamTest::_distance).Field("_height", &CamTest::_height);
}

}  // namespace scene
