/*
 * Keeps one atomic pointer per SDK, each starting at a null object and returning to it when null
 * is installed, so the getters never return null. The slots are globals of this file and Registry
 * has no fields, so every Registry object reads and writes the same three.
 */
#include "sdk/Registry.h"

#include <atomic>

#include "sdk/Ads.h"
#include "sdk/Analytics.h"
#include "sdk/GameServices.h"

namespace sdk {
namespace {

class NullAnalytics : public AnalyticsPlugin {
public:
    void init() override {}
    void logEvent(const std::string&, const std::map<std::string, std::string>&) override {}
};

class NullAds : public AdPlugin {
public:
    void init() override {}
    void setListener(AdListener*) override {}
    bool isAvailable(const std::string&) override { return false; }
    void cache(const std::string&) override {}
    void show(const std::string&) override {}
    void hide(const std::string&) override {}
};

class NullGameServices : public GameServicesPlugin {
public:
    void init() override {}
    // The default configuration has valid set to false.
    PlatformConfiguration platformConfiguration() override { return {}; }
    std::unique_ptr<GameServices> create(const GameServicesBuilder&, const PlatformConfiguration&) override {
        // Callers must check for null here: this is the one null object that hands out a pointer.
        return nullptr;
    }
};

NullAnalytics g_nullAnalytics;
NullAds g_nullAds;
NullGameServices g_nullGameServices;

std::atomic<AnalyticsPlugin*> g_analytics{&g_nullAnalytics};
std::atomic<AdPlugin*> g_ads{&g_nullAds};
std::atomic<GameServicesPlugin*> g_gameServices{&g_nullGameServices};

}  // namespace

AnalyticsPlugin* Registry::analytics() const { return g_analytics.load(); }
AdPlugin* Registry::ads() const { return g_ads.load(); }
GameServicesPlugin* Registry::gameServices() const { return g_gameServices.load(); }

// Swaps the pointer only: the old plug-in is neither told nor deleted, and a caller that fetched
// it earlier still holds it.
void Registry::setAnalytics(AnalyticsPlugin* plugin) { g_analytics = plugin ? plugin : &g_nullAnalytics; }
void Registry::setAds(AdPlugin* plugin) { g_ads = plugin ? plugin : &g_nullAds; }
void Registry::setGameServices(GameServicesPlugin* plugin) {
    g_gameServices = plugin ? plugin : &g_nullGameServices;
}

Registry& registry() {
    // Built on the first call; the language makes that initialization thread-safe.
    static Registry r;
    return r;
}

}  // namespace sdk
