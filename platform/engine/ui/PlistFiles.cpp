// FileUtils' property-list readers, kept with the plist reader they use.
#include "engine/core/FileUtils.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/PlistReader.h"

namespace engine {
namespace {

// Reads and parses a list. A failure is logged here and comes back as a null value, which tells
// the callers not to log it again.
Value ReadRoot(const FileUtils* fu, const std::string& name) {
    std::string bytes;
    const Status s = fu->readFile(name, &bytes, FileUtils::kMaxListBytes);
    if (!s.ok() || bytes.empty()) {
        // A read that succeeds with no bytes is recorded as "empty", apart from a missing file or
        // another read error.
        AssetLog::record(AssetKind::PLIST, name, s.isNotFound() ? "missing" : s.ok() ? "empty" : s.message());
        return Value();
    }
    Value root;
    std::string error;
    if (!parsePlist(bytes.data(), bytes.size(), &root, &error))
        AssetLog::record(AssetKind::PLIST, name, error);
    return root;
}

}  // namespace

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    Value root = ReadRoot(this, name);
    if (root.getType() == Value::Type::MAP) return root.asValueMap();
    // A root that is not null did parse but is an array, so this is the only record for it.
    if (!root.isNull()) AssetLog::record(AssetKind::PLIST, name, "not a dictionary");
    return ValueMap();
}

// Mirrors getValueMapFromFile: an empty result can mean a failure or a list that really is empty.
ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    Value root = ReadRoot(this, name);
    if (root.getType() == Value::Type::VECTOR) return root.asValueVector();
    if (!root.isNull()) AssetLog::record(AssetKind::PLIST, name, "not an array");
    return ValueVector();
}

}  // namespace engine
