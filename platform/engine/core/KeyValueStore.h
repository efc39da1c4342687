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

// The file-backed store Env implementations hand out. The file is "<writableDir>/kvstore.json", a
// JSON object of booleans and integers, read on first use; a missing or damaged file reads as an
// empty store, and an entry whose number no int holds is dropped alone. A file that is there but
// cannot be read is never written over in that run (its flushes are skipped; one line on the error
// stream); a damaged one (no JSON object, no regular file, over 1 MB) is moved aside as
// "kvstore.json.damaged" before the first write. flush() writes only after a change (temp file,
// sync, rename, directory sync); a failed write keeps the old file, reports one line on the error
// stream and is tried again at the next flush. getInt of a boolean entry gives 0 or 1, getBool of an integer
// entry gives value != 0. The caller owns the result; `env` must outlive it.
class Env;
KeyValueStore* newFileKeyValueStore(Env* env);

}  // namespace engine
