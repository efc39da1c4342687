/*
 * Plays a game-services back end from scripted settings. create hands out a Session, which works
 * on its StandInGameServices through a plain pointer, so the owner must outlive it. A fetch, open
 * or commit is logged, Script decides whether it fails or goes unanswered, state is read or
 * changed under mutex_, and the answer is posted to the callback thread. The helpers Script,
 * ReportAuth and SaveStoreFile lock mutex_ themselves, and it is not recursive, so Session calls
 * them without holding it.
 */
#include "sdk/StandInGameServices.h"

#include <cstdio>
#include <sstream>

#include "engine/core/MainQueue.h"
#include "engine/os/AtomicFile.h"
#include "engine/os/Env.h"

namespace sdk {
namespace {

// A store file far above any real one is not read.
constexpr uint64_t kMaxStoreFileBytes = 16u << 20;

// Writes two lowercase digits per byte, high half first: 175 gives 10 and 15, so "af".
std::string Hex(const std::vector<unsigned char>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Reverses Hex: "af" gives 10 * 16 + 15 = 175. An odd length or any character outside 0-9 and a-f,
// capitals included, returns false, and *out may then hold the bytes read so far. Empty text is
// valid and gives no bytes.
bool FromHex(const std::string& text, std::vector<unsigned char>* out) {
    if (text.size() % 2) return false;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

}  // namespace

// The service object the game holds; its state lives in the stand-in.
class StandInGameServices::Session : public GameServices {
public:
    explicit Session(StandInGameServices* owner) : owner_(owner) {}
    ~Session() override {
        std::lock_guard<std::mutex> lock(owner_->mutex_);
        // Auth reports still queued look up onAuth_ when they are delivered, so clearing it here
        // keeps them from calling into a game object that may be gone.
        owner_->onAuth_ = nullptr;
    }

    // Reads the atomic without mutex_. After a sign-in the value changes when the report is
    // delivered, not when the sign-in is requested.
    bool isAuthorized() override { return owner_->authorized_.load(); }

    void startAuthorizationUI() override {
        owner_->log_.record(SdkCall{"services", "startAuthorizationUI", {}, {}, 0});
        SignIn result;
        double delay;
        {
            std::lock_guard<std::mutex> lock(owner_->mutex_);
            result = owner_->signIn_;
            delay = owner_->signInDelay_;
        }
        // Never posts no report, so authorized_ keeps its value and the game's callback is not
        // called.
        if (result == SignIn::Never) return;
        const bool ok = result == SignIn::Success;
        owner_->ReportAuth(delay, AuthOperation::SIGN_IN, ok ? VALID : ERROR_NOT_AUTHORIZED);
    }

    void signOut() override {
        owner_->log_.record(SdkCall{"services", "signOut", {}, {}, 0});
        bool reports;
        {
            std::lock_guard<std::mutex> lock(owner_->mutex_);
            reports = owner_->signOutReports_;
        }
        // Signing out takes effect at once, even when no report is to be sent; ReportAuth changes
        // authorized_ for SIGN_IN only.
        owner_->authorized_ = false;
        if (reports) owner_->ReportAuth(0, AuthOperation::SIGN_OUT, ERROR_NOT_AUTHORIZED);
    }

    void fetchAllAchievements(DataSource, AchievementsFetched done) override {
        owner_->log_.record(SdkCall{"services", "fetchAllAchievements", {}, {}, 0});
        int status = VALID;
        // Script overwrites status only when a failure is pending, so it must start as VALID.
        if (owner_->Script(Op::FetchAchievements, &status)) return;
        std::vector<Achievement> list;
        double delay;
        {
            std::lock_guard<std::mutex> lock(owner_->mutex_);
            // The list is copied at the time of the call, so an achievement unlocked during the
            // latency is missing from this answer. A failure delivers an empty list.
            if (status == VALID) list = owner_->achievements_;
            delay = owner_->latency_;
        }
        // The task owns copies of the callback and the result, since this call has returned by the
        // time it runs.
        owner_->thread_.post(delay, [done, status, list] { done(status, list); });
    }

    void unlockAchievement(const std::string& id) override {
        owner_->log_.record(SdkCall{"services", "unlockAchievement", {id}, {}, 0});
        std::lock_guard<std::mutex> lock(owner_->mutex_);
        for (Achievement& a : owner_->achievements_) {
            // An unknown id changes nothing, though the call is still logged and shows up in
            // unlocked().
            if (a.id == id) a.state = ACHIEVEMENT_UNLOCKED;
        }
    }

    void showAllAchievementsUI() override {
        owner_->log_.record(SdkCall{"services", "showAllAchievementsUI", {}, {}, 0});
    }

    void submitScore(const std::string& leaderboardId, int64_t score) override {
        owner_->log_.record(
            SdkCall{"services", "submitScore", {leaderboardId, std::to_string(score)}, {}, 0});
    }

    void showAllLeaderboardsUI() override {
        owner_->log_.record(SdkCall{"services", "showAllLeaderboardsUI", {}, {}, 0});
    }

    void openSnapshot(DataSource, const std::string& name, int policy, SnapshotDone done) override {
        // The policy is only recorded, for openPolicies(); it has no influence on the result.
        owner_->log_.record(SdkCall{"services", "openSnapshot", {name, std::to_string(policy)}, {}, 0});
        int status = VALID;
        if (owner_->Script(Op::Open, &status)) return;
        SnapshotMetadata meta;
        double delay;
        {
            std::lock_guard<std::mutex> lock(owner_->mutex_);
            delay = owner_->latency_;
            // A failed open must not create the snapshot, so the store is touched for VALID only.
            if (status == VALID) {
                auto found = owner_->store_.find(name);
                if (found == owner_->store_.end()) {
                    found = owner_->store_.emplace(name, StoredSnapshot{}).first;
                    // Microseconds to milliseconds: 5250900 becomes 5250. Only a newly made
                    // snapshot is stamped; opening an existing one leaves its time alone.
                    found->second.lastModifiedMs = engine::env()->unixMicros() / 1000;
                }
                meta = SnapshotMetadata{true, name, found->second.description, found->second.lastModifiedMs};
            }
        }
        owner_->thread_.post(delay, [done, status, meta] { done(status, meta); });
    }

    void commitSnapshot(const SnapshotMetadata& metadata, const SnapshotChange& change,
                        const std::vector<unsigned char>& data, SnapshotDone done) override {
        owner_->log_.record(
            SdkCall{"services",
                    "commitSnapshot",
                    {metadata.name, change.description, std::string(data.begin(), data.end())},
                    {},
                    0});
        // Metadata not marked valid is refused with ERROR_INTERNAL. A failure set by failNext
        // replaces this status.
        int status = metadata.valid ? VALID : ERROR_INTERNAL;
        // An unanswered commit returns before the store is touched, so its data is dropped.
        if (owner_->Script(Op::Commit, &status)) return;
        SnapshotMetadata meta;
        double delay;
        {
            std::lock_guard<std::mutex> lock(owner_->mutex_);
            delay = owner_->latency_;
            if (status == VALID) {
                // The bytes and description are replaced as a whole, and the entry is made if the
                // name is new. The change happens now, so a read can see the new data before the
                // done callback runs.
                StoredSnapshot& s = owner_->store_[metadata.name];
                s.data = data;
                s.description = change.description;
                s.lastModifiedMs = engine::env()->unixMicros() / 1000;
                meta = SnapshotMetadata{true, metadata.name, s.description, s.lastModifiedMs};
            }
        }
        // Called after the lock above has ended, because SaveStoreFile takes mutex_ itself. The
        // write comes before the answer is posted, so a VALID answer follows the attempt to save.
        if (status == VALID) owner_->SaveStoreFile();
        owner_->thread_.post(delay, [done, status, meta] { done(status, meta); });
    }

    // Answers directly on the calling thread: neither the latency nor the callback thread plays a
    // part, so the caller can use the result at once.
    SnapshotRead readSnapshotBlocking(const SnapshotMetadata& metadata) override {
        owner_->log_.record(SdkCall{"services", "readSnapshotBlocking", {metadata.name}, {}, 0});
        // Counted before any scripted failure is looked at, so a failing read on the main thread
        // counts too.
        if (engine::isMainThread()) ++owner_->mainThreadReads_;
        SnapshotRead read;
        read.status = VALID;
        if (owner_->Script(Op::Read, &read.status)) return read;
        if (read.status != VALID) return read;
        if (!metadata.valid) {
            read.status = ERROR_INTERNAL;
            return read;
        }
        std::lock_guard<std::mutex> lock(owner_->mutex_);
        auto found = owner_->store_.find(metadata.name);
        // A name missing from the store is no error: the status stays VALID and the data stays
        // empty.
        if (found != owner_->store_.end()) read.data = found->second.data;
        return read;
    }

    void fetchAllSnapshots(DataSource, SnapshotsFetched done) override {
        owner_->log_.record(SdkCall{"services", "fetchAllSnapshots", {}, {}, 0});
        int status = VALID;
        if (owner_->Script(Op::FetchAll, &status)) return;
        std::vector<SnapshotMetadata> list;
        double delay;
        {
            std::lock_guard<std::mutex> lock(owner_->mutex_);
            delay = owner_->latency_;
            if (status == VALID) {
                // Entries come out in name order, since store_ is a sorted map. Only metadata is
                // listed; the bytes need a separate read.
                for (const auto& [name, s] : owner_->store_)
                    list.push_back(SnapshotMetadata{true, name, s.description, s.lastModifiedMs});
            }
        }
        owner_->thread_.post(delay, [done, status, list] { done(status, list); });
    }

private:
    StandInGameServices* owner_;
};

StandInGameServices::StandInGameServices() = default;

StandInGameServices::~StandInGameServices() {
    // Queued auth reports capture this, so they are dealt with before the members they use are
    // destroyed.
    thread_.detach();
    thread_.clear();
}

// ---- Script ----

void StandInGameServices::authorizedAtCreate(bool authorized) {
    std::lock_guard<std::mutex> lock(mutex_);
    authorizedAtCreate_ = authorized;
}

void StandInGameServices::signInResult(SignIn result, double delaySeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    signIn_ = result;
    signInDelay_ = delaySeconds;
}

void StandInGameServices::signOutReports(bool reports) {
    std::lock_guard<std::mutex> lock(mutex_);
    signOutReports_ = reports;
}

void StandInGameServices::setLatency(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    latency_ = seconds;
}

void StandInGameServices::setAchievements(const std::vector<Achievement>& achievements) {
    std::lock_guard<std::mutex> lock(mutex_);
    achievements_ = achievements;
}

// Keeps one pending failure per operation: a second call before the operation runs replaces the
// first status.
void StandInGameServices::failNext(Op op, int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    failNext_[op] = status;
}

void StandInGameServices::never(Op op) {
    std::lock_guard<std::mutex> lock(mutex_);
    never_.insert(op);
}

// Consumes the script for one call. The caller must not hold mutex_, and when this returns true it
// must return without posting an answer.
bool StandInGameServices::Script(Op op, int* status) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Read is left out because a blocking read has to return something. For the other operations
    // this test comes first, so a pending failNext status is not used up by an unanswered call.
    if (op != Op::Read && never_.count(op)) return true;
    auto found = failNext_.find(op);
    if (found != failNext_.end()) {
        *status = found->second;
        // Erased once used, so the following call of the same operation succeeds again.
        failNext_.erase(found);
    }
    return false;
}

void StandInGameServices::ReportAuth(double delay, AuthOperation op, int status) {
    thread_.post(delay, [this, op, status] {
        std::function<void(AuthOperation, int)> fn;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set before the callback runs, so the game sees the new state if it asks isAuthorized
            // from inside it.
            if (op == AuthOperation::SIGN_IN) authorized_ = status == VALID;
            // Copied here and called after the lock ends, so the callback may start another
            // sign-in or open a snapshot, which lock mutex_ themselves.
            fn = onAuth_;
        }
        if (fn) fn(op, status);
    });
}

// ---- Snapshot store ----

void StandInGameServices::putSnapshot(const std::string& name, const std::string& bytes,
                                      int64_t lastModifiedMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces any snapshot of that name and clears its description. The store file is not written
    // here; the entry reaches it with the next successful commit.
    store_[name] = StoredSnapshot{std::vector<unsigned char>(bytes.begin(), bytes.end()), "", lastModifiedMs};
}

bool StandInGameServices::hasSnapshot(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return store_.count(name) != 0;
}

StandInGameServices::StoredSnapshot StandInGameServices::snapshot(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = store_.find(name);
    // Returns a copy, so later commits do not affect it. A missing name gives an empty snapshot
    // with time 0; hasSnapshot tells that apart from a stored empty one.
    return found != store_.end() ? found->second : StoredSnapshot{};
}

void StandInGameServices::useStoreFile(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        storeFile_ = path;
    }
    // Called after the lock block, because LoadStoreFile locks mutex_ again.
    LoadStoreFile();
}

// One line per snapshot: name, description, last-modified milliseconds and the bytes in hex,
// separated by tabs. Names and descriptions are the game's own literals, without tabs.
void StandInGameServices::LoadStoreFile() {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        path = storeFile_;
    }
    std::string text;
    // With no path, or when the read does not succeed, the store in memory stays as it was.
    if (path.empty() || !engine::env()->readFileBounded(path, &text, kMaxStoreFileBytes).ok()) return;
    // Parsed into a local map without the lock, then moved into store_ in one step, so other
    // threads see either the old store or the new one.
    std::map<std::string, StoredSnapshot> store;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, description, ms, hex;
        // A line with too few fields is skipped without giving up the rest of the file.
        if (!std::getline(fields, name, '\t') || !std::getline(fields, description, '\t') ||
            !std::getline(fields, ms, '\t') || !std::getline(fields, hex))
            continue;
        StoredSnapshot s;
        s.description = description;
        // Text that is not a number gives 0.
        s.lastModifiedMs = std::strtoll(ms.c_str(), nullptr, 10);
        if (!FromHex(hex, &s.data)) continue;
        // If a name occurs twice, the later line wins.
        store[name] = std::move(s);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    store_ = std::move(store);
}

void StandInGameServices::SaveStoreFile() {
    std::string path, text;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        path = storeFile_;
        // The text is built under the lock as one consistent picture of the store; the slower file
        // write below runs without it.
        for (const auto& [name, s] : store_)
            text += name + "\t" + s.description + "\t" + std::to_string(s.lastModifiedMs) + "\t" +
                    Hex(s.data) + "\n";
    }
    if (!path.empty()) engine::writeFileAtomically(engine::env(), path, text);
}

// ---- Records ----

std::vector<std::string> StandInGameServices::Args(const std::string& call) const {
    std::vector<std::string> out;
    for (const SdkCall& c : log_.calls(call)) out.push_back(c.args.empty() ? std::string() : c.args[0]);
    return out;
}

std::vector<std::string> StandInGameServices::scores() const {
    std::vector<std::string> out;
    // Both arguments are there because submitScore records two: "board" with score 120 gives
    // "board 120".
    for (const SdkCall& c : log_.calls("submitScore")) out.push_back(c.args[0] + " " + c.args[1]);
    return out;
}

std::vector<int> StandInGameServices::openPolicies() const {
    std::vector<int> out;
    for (const SdkCall& c : log_.calls("openSnapshot")) out.push_back(std::atoi(c.args[1].c_str()));
    return out;
}

// ---- GameServicesPlugin ----

void StandInGameServices::init() { log_.record(SdkCall{"services", "init", {}, {}, 0}); }

PlatformConfiguration StandInGameServices::platformConfiguration() {
    return PlatformConfiguration{true, "stand-in"};
}

std::unique_ptr<GameServices> StandInGameServices::create(const GameServicesBuilder& builder,
                                                          const PlatformConfiguration& configuration) {
    log_.record(SdkCall{"services", "create", {builder.snapshots ? "snapshots" : "no snapshots"}, {}, 0});
    // An invalid configuration is logged but yields no service object and no auth report.
    if (!configuration.valid) return nullptr;
    bool authorized;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Stored before the report below is posted, so its delivery finds the callback.
        onAuth_ = builder.onAuthActionFinished;
        authorized = authorizedAtCreate_;
    }
    // The SDK finds a remembered account, or none, on its own thread.
    ReportAuth(0, AuthOperation::SIGN_IN, authorized ? VALID : ERROR_NOT_AUTHORIZED);
    return std::make_unique<Session>(this);
}

}  // namespace sdk
