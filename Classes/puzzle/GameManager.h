#pragma once
// The play controller of one level. Only the part the board needs so far: the live controller,
// its play phase, score, current stage and tutorial record, and the kind tables it owns.
//
// Ownership: creating a controller fills GameStage's kind tables; destroying the live controller
// empties them. Thread rules: main thread only.
#include "engine/core/Node.h"

class GameScene;
class GameStage;
struct stTutorial;

class GameManager : public engine::Node {
public:
    explicit GameManager(GameScene* scene);
    ~GameManager() override;

    void SetPlayState(int phase) { playPhase = phase; }
    int GetPlayState() const { return playPhase; }
    void IncreaseScore(int n);

    static GameManager* s_pGM;
    static int s_iDropCount;

    GameScene* scene;
    GameStage* curStage = nullptr;
    int playPhase = 0;
    int levelScore = 0;
    stTutorial* tutorialData = nullptr;
};
