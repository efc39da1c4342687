/*
 * Looks a path up in a map and loads its list on a miss.
 */
#include "frame/ParticleManager.h"

#include "engine/core/FileUtils.h"

const engine::ValueMap& ParticleManager::GetPlistData(const std::string& path) {
    auto found = m_mapPlist.find(path);
    if (found == m_mapPlist.end()) {
        AddPlistData(path);
        found = m_mapPlist.find(path);
    }
    // A std::map never moves its entries, so references handed out earlier survive later
    // insertions.
    return found->second;
}

void ParticleManager::AddPlistData(const std::string& path) {
    // Tested first because emplace's argument would read the file even for a known path.
    if (m_mapPlist.count(path)) return;
    m_mapPlist.emplace(path, engine::FileUtils::getInstance()->getValueMapFromFile(path));
}
