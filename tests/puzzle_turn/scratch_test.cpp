/*
 * Plays five seeded random boards and prints one line of results for each, with no expectations of
 * its own.
 */
#include "puzzle_turn/TurnTest.h"
namespace ptest { namespace {
using Scratch = PlayTest;
TEST_F(Scratch, Play) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    LevelScript level = OneStageLevel("spawn: 111111111\n" + RandomBoard(seed, seed % 2 == 0), 30);
    level.stages[0].seed = seed;
    Start(level);
    PlayResult r = driver->Play(20000);
    printf("seed %u ended %d cleared %d fail %d used %d/%d score %d frames %d moves %d sig %llx\n", seed, r.ended, r.cleared, r.failKind, r.usedMove, r.totalMove, r.score, r.frames, r.moves, (unsigned long long)driver->Signature());
    // The line above still reads Signature() from the driver, so it goes only after printing.
    driver.reset();
  }
}
}}
