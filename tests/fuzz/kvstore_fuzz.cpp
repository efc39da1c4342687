// Key-value store fuzzing: any bytes as the store's file read without a crash; whatever the store
// took from them comes back unchanged from the file it then writes.
//
// Input: the bytes of "kvstore.json".
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/core/MainQueue.h"
#include "engine/os/Env.h"

namespace {

// Files in memory: the store's file and what it writes beside it.
class StoreFilesEnv : public engine::EnvWrapper {
public:
    explicit StoreFilesEnv(engine::Env* target) : EnvWrapper(target) {}

    // Appends go straight into the env's map, so the bytes are readable before close(), and flush,
    // sync and close have nothing left to do. The env must outlive the file, which holds a bare
    // pointer to it.
    class File : public engine::WritableFile {
    public:
        File(StoreFilesEnv* env, std::string path) : env_(env), path_(std::move(path)) {}
        engine::Status append(std::string_view data) override {
            env_->files[path_].append(data.data(), data.size());
            return engine::Status::OK();
        }
        engine::Status flush() override { return engine::Status::OK(); }
        engine::Status sync() override { return engine::Status::OK(); }
        engine::Status close() override { return engine::Status::OK(); }

    private:
        StoreFilesEnv* env_;
        std::string path_;
    };

    std::map<std::string, std::string> files;

    engine::Status readFile(const std::string& path, std::string* bytes) override {
        bytes->clear();
        auto it = files.find(path);
        if (it == files.end()) return engine::Status::NotFound(path);
        *bytes = it->second;
        return engine::Status::OK();
    }
    bool fileExists(const std::string& path) override { return files.count(path) != 0; }
    engine::Status newWritableFile(const std::string& path,
                                   std::unique_ptr<engine::WritableFile>* out) override {
        // Opening makes an empty entry at once, so a rewrite starts from nothing and not after the
        // old bytes.
        files[path].clear();
        out->reset(new File(this, path));
        return engine::Status::OK();
    }
    engine::Status renameFile(const std::string& from, const std::string& to) override {
        auto it = files.find(from);
        if (it == files.end()) return engine::Status::NotFound(from);
        // Replaces whatever stood at `to`, as POSIX rename does, so a file written beside the
        // store's can take its place.
        files[to] = it->second;
        files.erase(from);
        return engine::Status::OK();
    }
    engine::Status removeFile(const std::string& path) override {
        return files.erase(path) ? engine::Status::OK() : engine::Status::NotFound(path);
    }
    engine::Status syncDir(const std::string&) override { return engine::Status::OK(); }
    std::string writableDir() override { return "/fuzz"; }
    void writeError(const std::string&) override {}
};

const char* const kKeys[] = {"agree", "city", "a", "", "\xc3\xa9"};

std::unique_ptr<engine::Env> g_posix;
StoreFilesEnv* g_env = nullptr;

// abort() ends the run as a crash the fuzzer reports, also in builds where assert() is compiled
// out.
void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setMainThreadHere();
    g_posix = engine::newPosixEnv("/fuzz-assets", "/fuzz");
    g_env = new StoreFilesEnv(g_posix.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = "/fuzz/kvstore.json";
    // The env lives on from input to input, so the last one's files must go first.
    g_env->files.clear();
    g_env->files[path].assign(reinterpret_cast<const char*>(data), size);

    std::map<std::string, int> seen;
    {
        // The block ends this store's life before the second one opens the file.
        std::unique_ptr<engine::KeyValueStore> store(engine::newFileKeyValueStore(g_env));
        for (const char* key : kKeys) {
            const int value = store->getInt(key, -7);
            // Two defaults tell a missing entry from one that holds the first default.
            const bool present = value == store->getInt(key, 9);
            // A missing entry or a 0 must read as false, 5 or -7 as true.
            Check(store->getBool(key, false) == (present && value != 0));
            // A missing key is noted as -7, the same default used on reading back, so a key still
            // missing then compares equal.
            seen[key] = value;
        }
        // A change makes the store write its whole content.
        store->setInt("fuzz_marker", 1);
        store->flush();
    }
    // The input put this entry there, so the check fails if the save moved it away and put nothing
    // back.
    Check(g_env->files.count(path) == 1);
    std::unique_ptr<engine::KeyValueStore> reread(engine::newFileKeyValueStore(g_env));
    for (const char* key : kKeys) Check(reread->getInt(key, -7) == seen[key]);
    // For an input without this key, a 1 here shows that the file was rewritten and not left as it
    // was.
    Check(reread->getInt("fuzz_marker") == 1);
    return 0;
}
