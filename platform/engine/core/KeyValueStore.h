#pragma once
// The engine's key-value store. Main thread only. Values change in memory at once and reach the
// disk on flush() only, written atomically through Env (a JSON file in the writable directory).
#include <string>

namespace engine {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual bool getBool(const std::string& key, bool def = false) = 0;
    virtual int getInt(const std::string& key, int def = 0) = 0;
    virtual void setBool(const std::string& key, bool v) = 0;
    virtual void setInt(const std::string& key, int v) = 0;
    virtual void flush() = 0;
};

// The file-backed store Env implementations hand out. The file is "<writableDir>/kvstore.json".
class Env;
KeyValueStore* newFileKeyValueStore(Env* env);

}  // namespace engine
