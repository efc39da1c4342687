#pragma once
// ParticleSystemQuad: a particle emitter described by a property-list dictionary. Nothing is
// simulated: the system records its dictionary, the texture file named by "textureFileName"
// against its texture folder, how often it was reset and stopped, and whether it is active.
//
// resetSystem() makes it active and restarts its clock; the dictionary's "duration" (seconds;
// -1, or no entry, means forever) ends the activity once that much scaled time has passed while
// the system runs on stage. stopSystem() ends it at once. An empty dictionary (a missing or broken
// list) still gives a valid system, which stays inert: never active.
//
// Main thread only.
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Value.h"

namespace engine {

class ParticleSystemQuad : public Node {
public:
    // RELATIVE: particles move with the emitter's parent; FREE: they stay where they were emitted;
    // GROUPED: with the emitter. Recorded only.
    enum class PositionType { FREE, RELATIVE, GROUPED };

    ParticleSystemQuad();
    // Autoreleased, never null. The system starts active (as if reset once) unless inert.
    static ParticleSystemQuad* create(const ValueMap& dictionary, const std::string& textureFolder = "");
    // Reads the list through FileUtils; the folder is the list's own.
    static ParticleSystemQuad* create(const std::string& plistFile);

    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    bool isInert() const { return dictionary_.empty(); }
    // Resets since creation (the one at creation not counted).
    int getResetCount() const { return resets_; }
    int getStopCount() const { return stops_; }
    // Seconds since the last reset while active.
    float getElapsed() const { return float(elapsed_); }

    const ValueMap& getDictionary() const { return dictionary_; }
    // -1: forever.
    float getDuration() const { return duration_; }
    int getTotalParticles() const;
    const std::string& getTextureFolder() const { return folder_; }
    // "textureFileName" joined to the folder ("" when the dictionary names none).
    std::string getTextureFileName() const;

    void onEnter() override;
    void update(float dt) override;
    std::string getDescription() const override;

private:
    ValueMap dictionary_;
    std::string folder_;
    PositionType positionType_ = PositionType::FREE;
    float duration_ = -1;
    double elapsed_ = 0;
    int resets_ = 0;
    int stops_ = 0;
    bool active_ = false;
};

}  // namespace engine
