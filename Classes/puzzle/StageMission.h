#pragma once
// A stage's goals and their progress. Nothing is counted yet: the board reports its events to the
// stage, which will count them here.
class StageMission {
public:
    StageMission() = default;
    virtual ~StageMission() = default;
};
