#pragma once
// The SDKs installed for this process. Without an installed implementation each slot holds a null
// object: ads are never available, analytics drops events, and the game services give no service
// object (so nobody is ever signed in).
//
// Thread rules: the readers may be called from any thread; install on the main thread while no
// SDK call runs. Nothing installed is owned.
namespace sdk {

class AdPlugin;
class AnalyticsPlugin;
class GameServicesPlugin;

class Registry {
public:
    AnalyticsPlugin* analytics() const;
    AdPlugin* ads() const;
    GameServicesPlugin* gameServices() const;

    // Null brings the null object back.
    void setAnalytics(AnalyticsPlugin* plugin);
    void setAds(AdPlugin* plugin);
    void setGameServices(GameServicesPlugin* plugin);
};

Registry& registry();

}  // namespace sdk
