#pragma once
// The per-level progress record, one per level that has been cleared or failed while unlocked.

struct stLevelStore {
    int score = 0;  // best score
    int star = 0;   // best stars, 0 to 3
    int play = 0;   // attempts: clears and failures
    int clear = 0;  // clears
};
