// tovanis-board-shots DIR: headless pictures of the board views. Two play scenes painted by the
// software back end: a board holding every piece kind (the coloured kinds in every colour), half a
// second into the player's first turn, and a board holding every panel kind at every strength,
// with conveyor belts straight and turned, half a second after it was laid out; and the pieces'
// board with four rows under water, 2.5 s after the rise. Writes DIR/pieces.png, DIR/panels.png and
// DIR/water.png and prints their names.
#include <cstdio>
#include <memory>
#include <string>

#include "data/DataMgr.h"
#include "engine/core/Director.h"
#include "engine/raster/Rasterizer.h"
#include "engine/raster/SkeletonPainter.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/SpriteFrameCache.h"
#include "play/SpineMgr.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GameStage.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PuzzleTypes.h"
#include "support/PlayDriver.h"

namespace {

// Colours run (x + 2y) % 6 + 1 across the board, so no three of one colour line up.
const char* const kPieces = R"(
a  e  r  s  g  k  u1 u2 u3
n3 n4 n5 n6 n1 n2 n3 n4 u4
h5 h6 h1 h2 h3 h4 v5 v6 v1
v1 v2 v3 v4 b1 b2 b3 b4 b5
x3 x4 x5 x6 x1 x2 t3 t4 t5
t5 t6 t1 t2 m3 m4 m5 m6 m1
q1 q2 q3 q4 q5 q6 c1 c2 c3
c3 c4 c5 f1 f2 f3 f4 f5 f6
w5 w6 w1 w2 w3 w4 n5 n6 n1
)";

// Every panel kind and strength, most of them without a piece so that they show; nothing spawns.
// The belts of the bottom row get their sides below.
const char* const kPanels = R"(
spawn: 000000000
F1.  F2.  L1.  C1.  C2.  C3.  R1   R2   R3
R4   R5   S1   S2   S3   M    @    #    _
@1   @2   @3   @4   @5   @6   .*1  .*2  .*3
Ka1  Kb1  Ka2  Kb2  Ka3  Kb3  F11  L12  C13
Kc1  Kd1  Kc2  Kd2  Kc3  Kd3  F24  L25  C36
.    .    .    .    .    .    .    .    .
1    2    3    4    5    6    1    2    3
4    5    6    1    2    3    4    5    6
=.   =.   =.   =.   =.   =.   =.   =.   =.
)";

// Sides of the bottom row's belts, left to right: straight both ways, then the corners.
const int kBelts[9][2] = {{0, 2}, {1, 3}, {3, 1}, {2, 0}, {1, 0}, {1, 2}, {3, 0}, {0, 3}, {2, 1}};

ptest::LevelScript Level(const char* board) {
    ptest::StageScript stage;
    stage.board = board;
    stage.goals = {{MISSION_COLOR, COLOR_RED, 30}, {MISSION_GOLD, 0, 10}};
    ptest::LevelScript level;
    level.stages.push_back(stage);
    return level;
}

bool Shoot(engine::Rasterizer& raster, const std::string& path) {
    raster.paint(engine::Director::getInstance());
    std::string error;
    if (!raster.saveFrame(path, &error)) {
        std::fprintf(stderr, "tovanis-board-shots: %s\n", error.c_str());
        return false;
    }
    std::printf("shot: %s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tovanis-board-shots DIR\n");
        return 1;
    }
    const std::string dir = argv[1];
    ptest::HeadlessEngine world;
    auto data = std::make_unique<DataMgr>();
    data->playLevel = 840;  // a level without a tutorial
    SpineMgr::sInitSkeletonData();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("px/break.plist");
    engine::Rasterizer raster;
    engine::addSkeletonPainter(&raster);
    bool ok = true;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("px/effect.plist");
    for (const char* name : {"pieces", "panels", "water"}) {
        const bool panels = std::string(name) == "panels";
        const bool water = std::string(name) == "water";
        ptest::PlayDriver driver(world.scene(), Level(panels ? kPanels : kPieces));
        // The pieces' board is shot at the player's turn; the panels' board as it was laid out,
        // before its first drop fills the holes left to show the panels.
        if (!panels) driver.WaitForTurn(1200);
        // Four of the nine rows under water: the water goal half full.
        if (water) driver.stage()->OceanWaterUp(4, false);
        if (panels) {
            GameStage* stage = driver.stage();
            for (int x = 0; x < 9; ++x) {
                Board* cell = stage->GetBoard(x, 0);
                if (!cell->panel || cell->panel->def->type != PANEL_CONVEYOR) continue;
                auto* info = new CONVEYOR_PANEL_INFO();
                info->in = kBelts[x][0];
                info->out = kBelts[x][1];
                cell->panel->Reset(cell->panel->def, cell->panel->strength, info);
            }
        }
        for (int i = 0; i < (water ? 150 : 30); ++i) driver.Frame();
        ok = Shoot(raster, dir + "/" + name + ".png") && ok;
        for (const engine::AssetLogEntry& e : engine::AssetLog::entries())
            std::fprintf(stderr, "tovanis-board-shots: %s %s %s\n", engine::assetKindName(e.kind),
                         e.name.c_str(), e.detail.c_str());
        engine::AssetLog::clear();
    }
    data.reset();
    SpineMgr::sReleaseSkeletonData();
    return ok ? 0 : 1;
}
