/*
 * Remembers the best value per board and submits only improvements.
 */
#include "services/CheckLeaderboard.h"

#include "data/ZoDataBase.h"
#include "services/SdkBoxMgr.h"

CheckLeaderboard::CheckLeaderboard(const ZoDataBase& table) {
    for (int board = 1; board <= kBoards; ++board) {
        const stLeaderBoardData record(table.GetIndex(board));
        if (record) m_boards[board] = stLeaderboardScore{record, 0};
    }
}

void CheckLeaderboard::SetLeaderboard(int board, int value) {
    auto found = m_boards.find(board);
    // best starts at 0, so a value of 0 or less is not sent.
    if (found == m_boards.end() || value <= found->second.best) return;
    // Raised even without a service manager, so the same value is not submitted later.
    found->second.best = value;
    if (SdkBoxMgr::s_pSdkBoxMgr)
        SdkBoxMgr::s_pSdkBoxMgr->ldbSubmitScore(found->second.record.GameId(), value);
}
