/*
 * Gives the puzzle piece kinds their flags and scores, and their reactions to being created,
 * destroyed, collected, clicked or offered for a combination. A constructor fills the definition
 * through ApplyFlags; the handlers later read destroyScore from it and reach shared state through
 * piece->stage or cell->stage. Kinds that are counted on the board keep a live count in the stage,
 * raised in OnPieceCreate and lowered in OnPieceDestroy or, where the kind has one, in
 * CollectPiece. A piece must therefore leave through one of these two, not both, or the count
 * drifts.
 */
#include "puzzle/PieceKinds.h"

#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PuzzleLinks.h"

namespace {

constexpr const char* kSmokeParticle = "particle/p_smoke.plist";

// The string must hold all five characters, because positions 0 to 4 are read directly, and
// anything other than 'y' means no. For example "y-yy-" sets fallable, keepColour and destroyable
// and leaves matchable and splashHitable off.
void ApplyFlags(PieceDef* def, int createScore, int destroyScore, const char* flags) {
    // flags: fallable, matchable, keepColour, destroyable, splashHitable as 'y' or '-'.
    def->createScore = createScore;
    def->destroyScore = destroyScore;
    def->fallable = flags[0] == 'y';
    def->matchable = flags[1] == 'y';
    def->keepColour = flags[2] == 'y';
    def->destroyable = flags[3] == 'y';
    def->splashHitable = flags[4] == 'y';
}

// Without a stage there is nothing to draw a colour from, so a null stage yields COLOR_NONE.
int BagColour(GameStage* stage) { return stage ? stage->GetRandomColorIndex(-1) : COLOR_NONE; }

// Like the two helpers below, it returns the shared PieceDef::s_fEffectTime whatever effect it
// started, so a change to that value moves the reported time of all three. The piece must still
// have its stage, cell position and colour when this runs.
float ColourDestroyEffect(GamePiece* piece) {
    piece->stage->ShowEffectColorDestroy(piece->pt, piece->colour);
    return PieceDef::s_fEffectTime;
}

float SmokeDestroyEffect(GamePiece* piece) {
    piece->stage->ShowEffectDestroy(kSmokeParticle, piece->pt, 0.6f, GameStage::s_fEffectDestroyTime, false);
    return PieceDef::s_fEffectTime;
}

// The number selects a break effect and is separate from the piece kind: the spiral passes 16, the
// cookie 3, and a bottle 200 plus its colour.
float BreakDestroyEffect(GamePiece* piece, int kind) {
    piece->stage->ShowBreakEffect(piece->pt, kind);
    return PieceDef::s_fEffectTime;
}

// Credits one unit of the goal. It takes the cell rather than the piece so that CollectPiece,
// which is given only a cell, can share it with the destroy handlers; the cell must not be null.
void Collect(Board* cell, int goal) { cell->stage->CollectType(cell, goal, 1); }

}  // namespace

// A special piece announces itself once play runs; pieces placed while loading stay silent.
#define TOV_SPECIAL_BOOKKEEPING(Class)                                          \
    void Class::OnPieceCreate(GamePiece*) {                                     \
        if (PlayPhase() != PHASE_LOADING) puzzle::PlaySound(SOUND_BLOCKCHANGE); \
    }                                                                           \
    int Class::OnPieceDestroy(GamePiece* piece, bool) { return AddShadeBonus(piece, destroyScore); }

// ---- 0 RainbowBomb, 1 RainbowCross ----------------------------------------------------------

RainbowBombPiece::RainbowBombPiece() : PieceDef(PIECE_RAINBOW_BOMB) { ApplyFlags(this, 0, 20, "y-yy-"); }
// Expands to both OnPieceCreate and OnPieceDestroy, so a kind that uses the macro cannot also
// define either by hand. The destroy half ignores its bool argument and starts from the full
// destroyScore, 20 here.
TOV_SPECIAL_BOOKKEEPING(RainbowBombPiece)

RainbowCrossPiece::RainbowCrossPiece() : PieceDef(PIECE_RAINBOW_CROSS) { ApplyFlags(this, 0, 20, "y-yy-"); }
TOV_SPECIAL_BOOKKEEPING(RainbowCrossPiece)

// ---- 2 Normal -----------------------------------------------------------------------------------

NormalPiece::NormalPiece() : PieceDef(PIECE_NORMAL) { ApplyFlags(this, 0, 10, "yy-y-"); }
float NormalPiece::ShowEffectDestroy(GamePiece* piece) { return ColourDestroyEffect(piece); }

int NormalPiece::OnPieceDestroy(GamePiece* piece, bool noScore) {
    // Normal is the one kind here that honours noScore. The flag turns the base of 10 into 0 but
    // does not skip AddShadeBonus, so the shade is still handled for an unscored piece.
    int score = AddShadeBonus(piece, noScore ? 0 : destroyScore);
    puzzle::PlaySound(SOUND_BLOCK_DESTROY);
    return score;
}

// The default kind may appear everywhere.
PieceDef* NormalPiece::GetSpawnableDefinition(GameStage*, int) { return this; }
int NormalPiece::GetPdColorIndex(GameStage* stage) { return BagColour(stage); }

// ---- 3 Horizontal, 4 Vertical, 5 Bomb, 6 Cross --------------------------------------------------

HorizontalPiece::HorizontalPiece() : PieceDef(PIECE_HORIZONTAL) { ApplyFlags(this, 60, 10, "yyyy-"); }
// The test is not symmetric across kinds: a line piece accepts only line pieces, while Bomb and
// Cross also accept the kinds numbered below them down to Horizontal. Horizontal asked about a
// bomb says no, but Bomb asked about a horizontal says yes, so the answer depends on which
// definition is asked.
bool HorizontalPiece::IsCombinable(PieceDef* other) {
    return other && (other->kind == PIECE_HORIZONTAL || other->kind == PIECE_VERTICAL);
}
TOV_SPECIAL_BOOKKEEPING(HorizontalPiece)
int HorizontalPiece::GetPdColorIndex(GameStage* stage) { return BagColour(stage); }

VerticalPiece::VerticalPiece() : PieceDef(PIECE_VERTICAL) { ApplyFlags(this, 60, 10, "yyyy-"); }
bool VerticalPiece::IsCombinable(PieceDef* other) {
    return other && (other->kind == PIECE_HORIZONTAL || other->kind == PIECE_VERTICAL);
}
TOV_SPECIAL_BOOKKEEPING(VerticalPiece)
int VerticalPiece::GetPdColorIndex(GameStage* stage) { return BagColour(stage); }

// A bomb earns 100 points when a match creates it, against 60 for a line piece; both are worth a
// base of 10 when destroyed.
BombPiece::BombPiece() : PieceDef(PIECE_BOMB) { ApplyFlags(this, 100, 10, "yyyy-"); }
bool BombPiece::IsCombinable(PieceDef* other) {
    // The range covers Horizontal, Vertical and Bomb, and relies on those constants staying
    // consecutive in that order. A cross is refused here; CrossPiece accepts that pair from its
    // own side.
    return other && other->kind >= PIECE_HORIZONTAL && other->kind <= PIECE_BOMB;
}
TOV_SPECIAL_BOOKKEEPING(BombPiece)
int BombPiece::GetPdColorIndex(GameStage* stage) { return BagColour(stage); }

CrossPiece::CrossPiece() : PieceDef(PIECE_CROSS) { ApplyFlags(this, 100, 10, "yyyy-"); }
bool CrossPiece::IsCombinable(PieceDef* other) {
    // Reaches one kind further than Bomb, so it takes in another cross as well as bombs and lines.
    return other && other->kind >= PIECE_HORIZONTAL && other->kind <= PIECE_CROSS;
}
TOV_SPECIAL_BOOKKEEPING(CrossPiece)
int CrossPiece::GetPdColorIndex(GameStage* stage) { return BagColour(stage); }

// ---- 7 Rainbow -----------------------------------------------------------------------------------

RainbowPiece::RainbowPiece() : PieceDef(PIECE_RAINBOW) { ApplyFlags(this, 100, 10, "y--y-"); }
bool RainbowPiece::IsCombinable(PieceDef* other) {
    // The second test is needed because a rainbow is itself not matchable, so two rainbows would
    // otherwise be refused. Spirals, cookies, treasures and ghosts fail both tests.
    return other && (other->matchable || other->kind == PIECE_RAINBOW);
}
TOV_SPECIAL_BOOKKEEPING(RainbowPiece)

// ---- 8 TimeBomb ----------------------------------------------------------------------------------

TimeBombPiece::TimeBombPiece() : PieceDef(PIECE_TIME_BOMB) { ApplyFlags(this, 0, 120, "yyyy-"); }
float TimeBombPiece::ShowEffectDestroy(GamePiece* piece) { return SmokeDestroyEffect(piece); }

void TimeBombPiece::OnPieceCreate(GamePiece* piece) {
    // The count rises in every phase, loading included, so that time bombs placed with the level
    // balance the decrements made when they leave.
    piece->stage->timebombSpawnState.count += 1;
    // The countdown starts from the stage's setting at the moment of creation.
    piece->SetTimeBombTime(piece->stage->timebombEnable.time);
}

int TimeBombPiece::OnPieceDestroy(GamePiece* piece, bool) {
    piece->stage->timebombSpawnState.count -= 1;
    int score = AddShadeBonus(piece, destroyScore);
    puzzle::PlaySound(SOUND_TIMEBOMB_DESTROY);
    return score;
}

int TimeBombPiece::GetPdColorIndex(GameStage* stage) { return BagColour(stage); }
// Collection lowers the count just as destruction does, but this handler adds no points and plays
// no sound.
void TimeBombPiece::CollectPiece(Board* cell) { cell->stage->timebombSpawnState.count -= 1; }

// ---- 9 Spiral ------------------------------------------------------------------------------------

SpiralPiece::SpiralPiece() : PieceDef(PIECE_SPIRAL) { ApplyFlags(this, 0, 75, "y-yyy"); }
float SpiralPiece::ShowEffectDestroy(GamePiece* piece) { return BreakDestroyEffect(piece, 16); }

void SpiralPiece::OnPieceCreate(GamePiece* piece) {
    piece->stage->spiralSpawnState.count += 1;
    // A spiral that appears during play also adds one to its mission through AddMissionCount; one
    // placed while loading changes the live count alone.
    if (PlayPhase() != PHASE_LOADING) piece->stage->AddMissionCount(MISSION_SPIRAL, 1);
}

// A spiral leaves the shade alone.
int SpiralPiece::OnPieceDestroy(GamePiece* piece, bool) {
    GameStage* stage = piece->stage;
    stage->spiralSpawnState.count -= 1;
    Collect(piece->board, MISSION_SPIRAL);
    // The flag is raised on both ways out, here and in CollectPiece, so a spiral taken by either
    // route is noted. A new exit path would have to do the same.
    stage->spiralSpawnState.destroyed = true;
    puzzle::PlaySound(SOUND_SPIRAL_DESTROY);
    return destroyScore;
}

// Repeats the count, goal and flag updates of OnPieceDestroy from the cell alone, leaving out the
// points and the sound.
void SpiralPiece::CollectPiece(Board* cell) {
    cell->stage->spiralSpawnState.count -= 1;
    Collect(cell, MISSION_SPIRAL);
    cell->stage->spiralSpawnState.destroyed = true;
}

// ---- 10 Monkey -----------------------------------------------------------------------------------

MonkeyPiece::MonkeyPiece() : PieceDef(PIECE_MONKEY) { ApplyFlags(this, 0, 10, "yyyy-"); }
float MonkeyPiece::ShowEffectDestroy(GamePiece* piece) { return ColourDestroyEffect(piece); }
void MonkeyPiece::OnPieceCreate(GamePiece* piece) { piece->stage->monkeySpawnState.count += 1; }

int MonkeyPiece::OnPieceDestroy(GamePiece* piece, bool) {
    piece->stage->monkeySpawnState.count -= 1;
    // piece->board must still be set here, since Collect reads the stage through the cell.
    Collect(piece->board, MISSION_MONKEY);
    int score = AddShadeBonus(piece, destroyScore);
    puzzle::PlaySound(SOUND_MONKEY_DESTROY);
    return score;
}

int MonkeyPiece::GetPdColorIndex(GameStage* stage) { return BagColour(stage); }

// Must stay in step with OnPieceDestroy: both lower the count and credit one monkey to the goal.
void MonkeyPiece::CollectPiece(Board* cell) {
    cell->stage->monkeySpawnState.count -= 1;
    Collect(cell, MISSION_MONKEY);
}

// ---- 11 Mystery ----------------------------------------------------------------------------------

MysteryPiece::MysteryPiece() : PieceDef(PIECE_MYSTERY) { ApplyFlags(this, 0, 10, "yy-y-"); }
float MysteryPiece::ShowEffectDestroy(GamePiece* piece) { return SmokeDestroyEffect(piece); }
void MysteryPiece::OnPieceCreate(GamePiece* piece) { piece->stage->mysterySpawnState.count += 1; }

int MysteryPiece::OnPieceDestroy(GamePiece* piece, bool) {
    piece->stage->mysterySpawnState.count -= 1;
    int score = AddShadeBonus(piece, destroyScore);
    puzzle::PlaySound(SOUND_BLOCK_DESTROY);
    return score;
}

// The conversion hangs on the later OnPieceDestroyed call, which receives the cell rather than the
// piece, so the surprise goes into the cell the mystery has left.
void MysteryPiece::OnPieceDestroyed(Board* cell, int) { ConvertMysteryAfterDestroyed(cell); }
int MysteryPiece::GetPdColorIndex(GameStage* stage) { return BagColour(stage); }
void MysteryPiece::CollectPiece(Board* cell) { cell->stage->mysterySpawnState.count -= 1; }

// ---- 12 Chameleon --------------------------------------------------------------------------------

ChameleonPiece::ChameleonPiece() : PieceDef(PIECE_CHAMELEON) { ApplyFlags(this, 0, 10, "yy-y-"); }
float ChameleonPiece::ShowEffectDestroy(GamePiece* piece) { return ColourDestroyEffect(piece); }

void ChameleonPiece::OnPieceCreate(GamePiece* piece) {
    piece->stage->chameleonSpawnState.count += 1;
    // piece->colour has to be set before this runs, because the draw for the next colour is made
    // with the current one as its argument.
    piece->SetNextColor(piece->stage->GetRandomColorIndex(piece->colour));
}

int ChameleonPiece::OnPieceDestroy(GamePiece* piece, bool) {
    piece->stage->chameleonSpawnState.count -= 1;
    puzzle::PlaySound(SOUND_BLOCK_DESTROY);
    return AddShadeBonus(piece, destroyScore);
}

int ChameleonPiece::GetPdColorIndex(GameStage* stage) { return BagColour(stage); }
void ChameleonPiece::CollectPiece(Board* cell) { cell->stage->chameleonSpawnState.count -= 1; }

// ---- 13 Frog, 14 Ghost ---------------------------------------------------------------------------

FrogPiece::FrogPiece() : PieceDef(PIECE_FROG) { ApplyFlags(this, 0, 0, "-yy--"); }
int FrogPiece::GetPdColorIndex(GameStage* stage) { return BagColour(stage); }
// Only a frog that has eaten its fill jumps.
void FrogPiece::OnPieceClick(GamePiece* piece) {
    auto* view = dynamic_cast<FrogSpr*>(piece->sprite);
    // A sprite that is missing or is not a FrogSpr makes the cast null, and the tap is then
    // ignored.
    if (view && view->angry) piece->stage->EnableFrogJump(piece->board);
}

GhostPiece::GhostPiece() : PieceDef(PIECE_GHOST) { ApplyFlags(this, 0, 0, "--yy-"); }
// Rainbows are not matchable, so a ghost refuses them, and RainbowPiece refuses ghosts in turn:
// that pair combines from neither side.
bool GhostPiece::IsCombinable(PieceDef* other) { return other && other->matchable; }
// Starts no effect of its own but still reports the usual effect time.
float GhostPiece::ShowEffectDestroy(GamePiece*) { return s_fEffectTime; }
// destroyScore is 0 for a ghost, so the call is made for what AddShadeBonus does with the shade.
int GhostPiece::OnPieceDestroy(GamePiece* piece, bool) { return AddShadeBonus(piece, destroyScore); }

// ---- 15 Cookie -----------------------------------------------------------------------------------

CookiePiece::CookiePiece() : PieceDef(PIECE_COOKIE) { ApplyFlags(this, 0, 75, "y-yyy"); }
float CookiePiece::ShowEffectDestroy(GamePiece* piece) { return BreakDestroyEffect(piece, 3); }

void CookiePiece::OnPieceCreate(GamePiece* piece) {
    piece->stage->cookieSpawnState.count += 1;
    // As with the spiral, only cookies created outside loading add to the mission.
    if (PlayPhase() != PHASE_LOADING) piece->stage->AddMissionCount(MISSION_COOKIE, 1);
}

// A cookie leaves the shade alone.
int CookiePiece::OnPieceDestroy(GamePiece* piece, bool) {
    piece->stage->cookieSpawnState.count -= 1;
    Collect(piece->board, MISSION_COOKIE);
    puzzle::PlaySound(SOUND_DEFENSE_DESTROY);
    return destroyScore;
}

// Credits the goal as destruction does, without points or sound.
void CookiePiece::CollectPiece(Board* cell) {
    cell->stage->cookieSpawnState.count -= 1;
    Collect(cell, MISSION_COOKIE);
}

// ---- 16..19 Treasures ----------------------------------------------------------------------------

TreasurePiece::TreasurePiece(int k) : PieceDef(k) { ApplyFlags(this, 0, 500, "y-y--"); }
int TreasurePiece::GetColorIndex() { return COLOR_NONE; }

void TreasurePiece::AddTreasureCount(GamePiece* piece, int delta) {
    // Turns the kind into a zero-based slot: PIECE_TREASURE_3 gives index 2. The four treasure
    // constants must stay consecutive, and a subclass must pass one of them to the constructor, or
    // the index leaves the array.
    piece->stage->treasureSpawnState.counts[kind - PIECE_TREASURE_1] += delta;
}

// The treasure adds its own points at its cell, exactly once; its remover ignores the result.
int TreasurePiece::DestroyTreasure(GamePiece* piece) {
    AddTreasureCount(piece, -1);
    // The 500 points enter the stage score here, so adding the returned value as well would give
    // 1000.
    piece->stage->IncreaseScoreStage(destroyScore, piece->pt, COLOR_NONE);
    return destroyScore;
}

// The four classes differ only in Kind, so one macro writes them all. Creation adds one to the
// kind's count and destruction removes it through DestroyTreasure; CanSpawn uses the same
// zero-based index as the counts, 0 for the first treasure and 3 for the fourth.
#define TOV_TREASURE(Class, Kind)                                                        \
    Class::Class() : TreasurePiece(Kind) {}                                              \
    void Class::OnPieceCreate(GamePiece* piece) { AddTreasureCount(piece, 1); }          \
    int Class::OnPieceDestroy(GamePiece* piece, bool) { return DestroyTreasure(piece); } \
    bool Class::CanSpawn(GameStage* stage) { return stage->IsSpawnTrusere(Kind - PIECE_TREASURE_1); }

TOV_TREASURE(TreasurePiece1, PIECE_TREASURE_1)
TOV_TREASURE(TreasurePiece2, PIECE_TREASURE_2)
TOV_TREASURE(TreasurePiece3, PIECE_TREASURE_3)
TOV_TREASURE(TreasurePiece4, PIECE_TREASURE_4)

// ---- 20 Bottle -----------------------------------------------------------------------------------

BottlePiece::BottlePiece() : PieceDef(PIECE_BOTTLE) { ApplyFlags(this, 0, 300, "yyyy-"); }
float BottlePiece::ShowEffectDestroy(GamePiece* piece) {
    // The colour picks the effect: a bottle of colour 2 asks for effect 202.
    return BreakDestroyEffect(piece, piece->colour + 200);
}
void BottlePiece::OnPieceCreate(GamePiece* piece) { piece->stage->bottleSpawnState.count += 1; }

int BottlePiece::OnPieceDestroy(GamePiece* piece, bool) {
    GameStage* stage = piece->stage;
    stage->bottleSpawnState.count -= 1;
    // The rise accumulates, so two bottles destroyed before it is consumed ask for two steps,
    // while bottlePending only records that there is something to do.
    stage->bottleRise += 1;
    stage->bottlePending = true;
    Collect(piece->board, MISSION_BOTTLE);
    int score = AddShadeBonus(piece, destroyScore);
    puzzle::PlaySound(SOUND_OCEAN_BOTTLE);
    return score;
}

int BottlePiece::GetPdColorIndex(GameStage* stage) { return BagColour(stage); }

// Collecting a bottle counts towards the goal but leaves bottleRise and bottlePending untouched.
void BottlePiece::CollectPiece(Board* cell) {
    cell->stage->bottleSpawnState.count -= 1;
    Collect(cell, MISSION_BOTTLE);
}
