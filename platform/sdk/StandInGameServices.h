#pragma once
// StandInGameServices: the game-services SDK as our headless platform plays it. Every call is
// recorded; callbacks (auth results, fetches, snapshot opens and commits) come on the thread
// "services" (a CallbackThread) after a scripted stepped-clock delay.
//
// Sign-in: a new service object reports SIGN_IN with VALID when authorizedAtCreate is set, with
// ERROR_NOT_AUTHORIZED otherwise. startAuthorizationUI answers as signInResult says (Success,
// Failure, or Never: no answer at all). signOut reports SIGN_OUT as not authorised unless
// signOutReports(false).
//
// Snapshots live in a store (in memory, or also in a file: useStoreFile) by name with their bytes,
// description and last-modified time from the wall clock. Opening a missing snapshot makes it;
// reading a new one gives empty bytes with VALID. failNext makes the next call of an operation
// fail with the status; never makes every later open, commit or fetch go unanswered.
//
// Thread rules: everything may be used from any thread; callbacks run on "services" only.
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/CallbackThread.h"
#include "sdk/CallLog.h"
#include "sdk/GameServices.h"

namespace sdk {

class StandInGameServices : public GameServicesPlugin {
public:
    enum class SignIn { Success, Failure, Never };
    enum class Op { Open, Commit, Read, FetchAll, FetchAchievements };

    struct StoredSnapshot {
        std::vector<unsigned char> data;
        std::string description;
        int64_t lastModifiedMs = 0;
    };

    StandInGameServices();
    ~StandInGameServices() override;

    // ---- Script ----
    void authorizedAtCreate(bool authorized);
    void signInResult(SignIn result, double delaySeconds = 0);
    void signOutReports(bool reports);
    // Seconds before each fetch, open and commit answers (default 0: the next tick).
    void setLatency(double seconds);
    void setAchievements(const std::vector<Achievement>& achievements);
    void failNextFetch(int status) { failNext(Op::FetchAchievements, status); }
    void failNext(Op op, int status);
    void never(Op op);

    // ---- Snapshot store ----
    void putSnapshot(const std::string& name, const std::string& bytes, int64_t lastModifiedMs = 0);
    bool hasSnapshot(const std::string& name) const;
    StoredSnapshot snapshot(const std::string& name) const;
    // Keeps the store in this file too: read now (a damaged file counts as empty), written after
    // each commit.
    void useStoreFile(const std::string& path);

    // ---- Delivery and records ----
    engine::CallbackThread& thread() { return thread_; }
    CallLog& log() { return log_; }
    std::vector<std::string> unlocked() const { return Args("unlockAchievement"); }
    // "id score" per submitted score.
    std::vector<std::string> scores() const;
    // Policies of the snapshot opens, in order.
    std::vector<int> openPolicies() const;
    // Readers called on the main thread (where a blocking read must never run).
    int mainThreadReads() const { return mainThreadReads_.load(); }
    bool authorized() const { return authorized_.load(); }

    // ---- GameServicesPlugin ----
    void init() override;
    PlatformConfiguration platformConfiguration() override;
    std::unique_ptr<GameServices> create(const GameServicesBuilder& builder,
                                         const PlatformConfiguration& configuration) override;

private:
    class Session;
    friend class Session;

    std::vector<std::string> Args(const std::string& call) const;
    // True when the call of `op` should go unanswered; sets *status to a failure it should report.
    bool Script(Op op, int* status);
    void ReportAuth(double delay, AuthOperation op, int status);
    void SaveStoreFile();
    void LoadStoreFile();

    mutable std::mutex mutex_;  // the script, the store, the auth callback
    bool authorizedAtCreate_ = false;
    SignIn signIn_ = SignIn::Success;
    double signInDelay_ = 0;
    bool signOutReports_ = true;
    double latency_ = 0;
    std::vector<Achievement> achievements_;
    std::map<Op, int> failNext_;
    std::set<Op> never_;
    std::map<std::string, StoredSnapshot> store_;
    std::string storeFile_;
    std::function<void(AuthOperation, int)> onAuth_;

    std::atomic<bool> authorized_{false};
    std::atomic<int> mainThreadReads_{0};
    CallLog log_;
    engine::CallbackThread thread_{"services"};
};

}  // namespace sdk
