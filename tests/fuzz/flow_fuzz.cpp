// Piece flow fuzzing: any board of mixed drop directions, holes, blocked cells, spawners, start
// pieces and portals, run through the drop phase one pass a frame, must come to rest within a
// frame cap with every piece landed in its cell and the board consistent.
//
// Input: two bytes of "default" spawn flags, one byte of portal pairs (0 to 2) with two bytes of
// cells for each, then one byte a cell (rows from the bottom): bits 0-1 the drop direction, the
// rest the content. Missing bytes read as 0.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/os/Env.h"
#include "puzzle/Board.h"
#include "puzzle/BoardInvariant.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrameCap = 600;
constexpr int kMinFrames = 6;  // the drop phase lasts at least 0.1 s

std::unique_ptr<engine::Env> g_posix;
engine::Scene* g_scene = nullptr;

void Check(bool ok) {
    if (!ok) std::abort();
}

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    int Next() { return at < size ? data[at++] : 0; }
};

// Geometric top of a cell by drop direction: down, up, right, left.
constexpr int kTopOffset[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

// A ring of tops that no cell leads out of is never reached by a drop pass, so its empty cells
// would wait for a drop for ever: level data out of the flow's reach. A blocked cell breaks a ring
// (the cell after it starts a flow), so the first cell of every ring found becomes one.
void BreakRingsOfTops(const int (&dirs)[9][9], int (&content)[9][9]) {
    for (int x0 = 0; x0 < 9; ++x0) {
        for (int y0 = 0; y0 < 9; ++y0) {
            int x = x0, y = y0;
            for (int step = 0; step < 81 && IsOnGrid(x, y) && content[x][y] != 0; ++step) {
                const int* top = kTopOffset[dirs[x][y]];
                x += top[0];
                y += top[1];
                if (x == x0 && y == y0) {
                    content[x0][y0] = 0;
                    break;
                }
            }
        }
    }
}

// Fills the stage as the level set-up would.
void BuildBoard(GameStage* stage, Bytes& in) {
    int flags = in.Next() | in.Next() << 8;
    for (int i = 0; i < 9; ++i) stage->spawnFlags[SPAWN_DEFAULT][i] = (flags >> i) & 1;
    int portalAt[81] = {};
    int pairs = in.Next() % 3;
    for (int p = 1; p <= pairs; ++p) {
        portalAt[in.Next() % 81] = p;
        portalAt[in.Next() % 81] = -p;
    }
    int content[9][9];
    int dirs[9][9];
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            int b = in.Next();
            dirs[x][y] = b & 3;
            content[x][y] = (b >> 2) % 16;
        }
    }
    BreakRingsOfTops(dirs, content);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            Board* cell = stage->cells[x][y];
            int id = CellId(x, y);
            cell->dropDir = dirs[x][y];
            int c = content[x][y];
            int panel = PANEL_BASIC;
            if (portalAt[id] != 0 && c != 0) {
                cell->SetupPortal(portalAt[id] > 0 ? PORTAL_ENTRANCE : PORTAL_EXIT, std::abs(portalAt[id]));
                (portalAt[id] > 0 ? stage->portalIn : stage->portalOut)[std::abs(portalAt[id])] = cell;
            } else if (c == 0) {
                panel = PANEL_BLOCKED;
            } else if (c == 1) {
                panel = PANEL_EMPTY;
            } else if (c == 2) {
                panel = PANEL_CREATOR;
            }
            cell->ResetPanel(GameStage::s_pPanelDef[panel], 0, nullptr, false);
            if (panel == PANEL_BASIC && c >= 7) {
                cell->ResetPiece(GameStage::s_pPieceDef[PIECE_NORMAL], c % 6 + 1, true, true, false);
            } else if (cell->IsFillable()) {
                cell->SetNeedDropCheck(true);
            }
        }
    }
    stage->bagSize = 0;
    for (int k = 0; k < 6; ++k) {
        stage->colourWeights[k] = 1;
        stage->colourIds[k] = k;
        stage->bagSize += 1;
    }
    stage->GenRandColorIndex();
    stage->GetSpawnableBottomBoards();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_posix = engine::newPosixEnv("/fuzz-assets", "/fuzz");
    engine::setEnv(g_posix.get());
    engine::FileUtils::getInstance()->reset();
    engine::Director* director = engine::Director::getInstance();
    director->setView(engine::View::create("fuzz", engine::Size(640, 960)));
    g_scene = engine::Scene::create();
    director->runWithScene(g_scene);
    director->tick(kFrame);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    engine::Director* director = engine::Director::getInstance();
    // A controller that fills the kind tables and holds still; the stage is its current one.
    auto* controller = new GameManager(nullptr);
    controller->SetPlayState(1);
    g_scene->addChild(controller);
    controller->release();
    auto* stage = new GameStage(0);
    controller->addChild(stage);
    stage->release();
    controller->curStage = stage;
    srand(1);
    BuildBoard(stage, in);
    Check(BoardInvariant::Check(stage, BoardCheck::Consistent).empty());
    stage->BeginDropPhase();
    GameManager::s_iDropCount = 0;
    for (int frames = 0;; ++frames) {
        Check(frames < kFrameCap);
        stage->DropPass();
        Check(BoardInvariant::Check(stage, BoardCheck::Consistent).empty());
        if (frames >= kMinFrames && stage->unstableCount == 0 && stage->needDropCount == 0) break;
        director->tick(kFrame);
    }
    Check(BoardInvariant::Check(stage, BoardCheck::Landed).empty());
    controller->removeFromParentAndCleanup(true);
    director->tick(kFrame);
    return 0;
}
