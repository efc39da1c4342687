#pragma once
// ParticleManager: one scene's cache of particle property lists, so a list read once is not read
// again while the scene lives. Keys are the paths exactly as the callers spell them. A missing or
// unreadable list is cached as an empty dictionary. Main thread only.
#include <map>
#include <string>

#include "engine/ui/Value.h"

class ParticleManager {
public:
    virtual ~ParticleManager() = default;

    // The cached dictionary; read on the first request. Valid while this cache lives.
    const engine::ValueMap& GetPlistData(const std::string& path);
    // Reads the list (search paths apply) and stores it; an entry already stored is kept.
    void AddPlistData(const std::string& path);

    size_t GetCount() const { return m_mapPlist.size(); }

private:
    std::map<std::string, engine::ValueMap> m_mapPlist;
};
