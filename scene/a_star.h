#pragma once
// A* path finding on a 31 x 31 grid, and a demo around it: a 20 x 10 board of
// clickable cubes and a marker colour that walks the found path. Nothing in
// the start-up flow adds these components; they act only in a scene that
// carries them.
//
// Ownership: the algorithm's single instance owns its grid's points; paths
// and parents are plain pointers into that grid, valid until ResetForTests.
// Cubes are scene objects held by weak handles (a destroyed cube reads null).
// Cubes are made through scene::MakeCubePrimitive (see below).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

class AStarPoint {
public:
    AStarPoint(int positionX, int positionY);

    AStarPoint* mParentPoint = nullptr;
    engine::Ref<engine::GameObject> mGameObject;
    float mF = 0, mG = 0, mH = 0;
    engine::Vector2 mPosition;
    int mPositionX = 0, mPositionY = 0;
    engine::Vector3 transformPosition;  // not read here
    bool mIsObstacle = false;
};

using AStarPath = std::vector<AStarPoint*>;

class AStarAlgorithm {
public:
    static constexpr int mGridWidth = 31;
    static constexpr int mGridHeight = 31;

    // The single instance, made on first use with a point in every cell.
    static AStarAlgorithm* GetInsatnce();
    static void ResetForTests();

    // The chain from the end to the start (end first); nullopt when the end is
    // an obstacle, is the start, or either is missing or off the grid. An
    // unreachable end comes back alone. Parents are cleared afterwards.
    std::optional<AStarPath> FindPath(AStarPoint* mStartPoint, AStarPoint* mEndPoint);

    // Null off the grid.
    AStarPoint* GetAStarPoint(int x, int y) const;
    // Off the grid: ignored.
    void InsertGridInfo(int x, int y, std::unique_ptr<AStarPoint> point);
    // Destroys the linked cube of every cell that is no obstacle, clearing its link and parent.
    void ClearGrid();
    // Clears every cell's parent.
    void CreateGrid();
    // The demo's obstacle layout: a fresh point per cell, columns x = 4, 9 and
    // 14 blocked for y = 2 to 6, each shown by a blue cube at (x, y, 0). No
    // game code calls it.
    void InitPoint();

    std::array<std::array<std::unique_ptr<AStarPoint>, mGridHeight>, mGridWidth> mPointGrid;  // [x][y]
    std::vector<AStarPoint*> mPathPosList;  // not used by the search

private:
    AStarAlgorithm();
    static bool OnGrid(int x, int y) { return x >= 0 && x < mGridWidth && y >= 0 && y < mGridHeight; }
    std::vector<AStarPoint*> Neighbours(const AStarPoint& p) const;
    static void Cost(AStarPoint& p, const AStarPoint& end);
};

// A cube of the board: a click on it asks for a path to its cell.
class Cube : public engine::GameBehaviour {
public:
    std::function<void(int, int)> FindPath;
    // A press and release on this object's collider through the main camera.
    void OnMouseUpAsButton() override;
};

// The board, the search on a click and the walk of the marker colour.
class DoPlayer : public engine::GameBehaviour {
public:
    static constexpr int mGridWidth = 20;
    static constexpr int mGridHeight = 10;

    void Start() override;
    void Update() override;
    // Targets off the algorithm's grid are ignored.
    void FindPath(int mTargetX, int mTargetY);

    engine::Ref<engine::GameObject> mCubeParent;
    std::optional<AStarPath> mPathPosList;  // current path, end first
    AStarPoint* mStartPos = nullptr;
    AStarPoint* mEndPos = nullptr;
    float mTime = 0.7f;
    float mTimer = 0;
    int mTargetX = 0, mTargetY = 0;  // not used

private:
    void CreateCube(int x, int y, engine::Color color);
    void Step();
    // The start cell by coordinates: the grid's points may be replaced.
    int startX_ = 0, startY_ = 0;
    // The board's cubes by cell. The grid's links to them are lifted around
    // ClearGrid, which would otherwise destroy the whole board on every click.
    std::array<std::array<engine::Ref<engine::GameObject>, mGridHeight>, mGridWidth> board_;
    void LinkBoard(bool link);
};

// An editor aid for a camera rig: the follow target and the rig's distance and
// height. Guide lines are editor drawing and are left out; onDrawGizmos is
// raised when the guides are drawn.
class CamTest : public engine::GameBehaviour {
public:
    void Awake() override;
    void SetCameraPosParam(float d, float h) {
        _distance = d;
        _height = h;
    }
    void OnDrawGizmos() { onDrawGizmos.Invoke(); }

    engine::Ref<engine::Transform> _followTarget;
    float _distance = 0, _height = 0;
    engine::Event<> onDrawGizmos;
};

namespace scene {
// Makes a cube primitive at the world origin (mesh renderer, unit box
// collider); its colour changes go to the renderer's own material instance.
engine::GameObject* MakeCubePrimitive();
// Colour of an object's renderer material; nothing without one.
void SetRendererColor(engine::GameObject* go, engine::Color c);
std::optional<engine::Color> RendererColor(engine::GameObject* go);
void RegisterPathDemoClasses();
}  // namespace scene
