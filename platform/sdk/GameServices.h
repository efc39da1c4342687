#pragma once
// The game-services SDK as the game sees it: a plug-in that provides the platform configuration,
// a builder, and the service object with sign-in, achievements, leaderboards and snapshots.
//
// Status values: VALID is 1, failures are negative. Achievement state 3 is unlocked.
//
// Thread rules: the calls are made on the main thread except isAuthorized (any thread) and
// readSnapshotBlocking (any thread but the main one: it blocks). Every callback arrives on a thread
// of the SDK's own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sdk {

constexpr int VALID = 1;
constexpr int ERROR_INTERNAL = -2;
constexpr int ERROR_NOT_AUTHORIZED = -3;
constexpr int ERROR_TIMEOUT = -5;

constexpr int ACHIEVEMENT_HIDDEN = 1;
constexpr int ACHIEVEMENT_REVEALED = 2;
constexpr int ACHIEVEMENT_UNLOCKED = 3;

// Conflict policy of a snapshot open: the most recently modified copy wins.
constexpr int SNAPSHOT_MOST_RECENTLY_MODIFIED = 4;

enum class DataSource { CACHE_OR_NETWORK = 1, NETWORK_ONLY = 2 };
enum class AuthOperation { SIGN_IN = 1, SIGN_OUT = 2 };
enum class LogLevel { VERBOSE = 1, INFO = 2, WARNING = 3, ERROR = 4 };

struct Achievement {
    std::string id;
    int state = ACHIEVEMENT_HIDDEN;
};

struct SnapshotMetadata {
    bool valid = false;  // an opened snapshot
    std::string name;
    std::string description;
    int64_t lastModifiedMs = 0;
};

struct SnapshotChange {
    std::string description;
};

struct SnapshotRead {
    int status = ERROR_INTERNAL;
    std::vector<unsigned char> data;
};

class GameServices {
public:
    using AchievementsFetched = std::function<void(int status, const std::vector<Achievement>&)>;
    using SnapshotDone = std::function<void(int status, const SnapshotMetadata&)>;
    using SnapshotsFetched = std::function<void(int status, const std::vector<SnapshotMetadata>&)>;

    virtual ~GameServices() = default;

    // ---- Sign-in; results go to the builder's auth-finished callback ----
    virtual bool isAuthorized() = 0;
    virtual void startAuthorizationUI() = 0;
    virtual void signOut() = 0;

    // ---- Achievements and leaderboards ----
    virtual void fetchAllAchievements(DataSource source, AchievementsFetched done) = 0;
    virtual void unlockAchievement(const std::string& id) = 0;
    virtual void showAllAchievementsUI() = 0;
    virtual void submitScore(const std::string& leaderboardId, int64_t score) = 0;
    virtual void showAllLeaderboardsUI() = 0;

    // ---- Snapshots ----
    // Opens the named snapshot, making it when it is missing.
    virtual void openSnapshot(DataSource source, const std::string& name, int conflictPolicy,
                              SnapshotDone done) = 0;
    virtual void commitSnapshot(const SnapshotMetadata& metadata, const SnapshotChange& change,
                                const std::vector<unsigned char>& data, SnapshotDone done) = 0;
    // The bytes of an opened snapshot; a new one reads as empty with VALID.
    virtual SnapshotRead readSnapshotBlocking(const SnapshotMetadata& metadata) = 0;
    virtual void fetchAllSnapshots(DataSource source, SnapshotsFetched done) = 0;
};

// What the plug-in hands over for building the service object.
struct PlatformConfiguration {
    bool valid = false;
    std::string applicationId;
};

struct GameServicesBuilder {
    std::function<void(AuthOperation, int status)> onAuthActionFinished;
    bool snapshots = false;
    LogLevel logLevel = LogLevel::WARNING;

    GameServicesBuilder& setOnAuthActionFinished(std::function<void(AuthOperation, int)> fn) {
        onAuthActionFinished = std::move(fn);
        return *this;
    }
    GameServicesBuilder& enableSnapshots() {
        snapshots = true;
        return *this;
    }
    GameServicesBuilder& setDefaultLogLevel(LogLevel level) {
        logLevel = level;
        return *this;
    }
};

class GameServicesPlugin {
public:
    virtual ~GameServicesPlugin() = default;
    virtual void init() = 0;
    virtual PlatformConfiguration platformConfiguration() = 0;
    // The service object, or null when the configuration does not allow one. A service object
    // reports the sign-in it finds (signed in or not) through the auth callback after its creation.
    virtual std::unique_ptr<GameServices> create(const GameServicesBuilder& builder,
                                                 const PlatformConfiguration& configuration) = 0;
};

}  // namespace sdk
