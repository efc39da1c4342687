#pragma once
// The leaderboard table: boards 1 (level score), 2 (level number) and 3 (total stars), each with
// the best value submitted in this run. Made by the data manager at start-up.
//
// Main thread only.
#include <map>

#include "data/ZoDataRecords.h"

class ZoDataBase;

struct stLeaderboardScore {
    stLeaderBoardData record;  // points into the leaderboard table
    int best = 0;
};

class CheckLeaderboard {
public:
    static constexpr int kBoards = 3;

    // The boards 1 to 3 that `table` (which must outlive this object) has a record for.
    explicit CheckLeaderboard(const ZoDataBase& table);
    virtual ~CheckLeaderboard() = default;

    // A value for board 1 (level score), 2 (level number) or 3 (total stars): when it beats the
    // board's best in this run it becomes the best and is sent to the game services when they run.
    void SetLeaderboard(int board, int value);

    const std::map<int, stLeaderboardScore>& GetBoards() const { return m_boards; }

private:
    std::map<int, stLeaderboardScore> m_boards;
};
