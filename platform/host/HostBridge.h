#pragma once
// The app's host side (the phone's Java layer), as the game sees it: commands out, local
// notifications, links and the device locale. Commands in from the host arrive through the native
// entries the game defines, on the host's own thread.
//
// Thread rules: bridge() may be called from any thread; the calls of the installed bridge are made
// from the main thread unless the implementation says otherwise.
#include <string>

namespace host {

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // The host's static "Arg0" method, signature "(I)V": 2 is consent given, 3 a status request.
    virtual void callArg0(int command) = 0;
    // Shows `text` after delaySeconds under `id`; a later show of the same id replaces it.
    virtual void showLocalNotification(const std::string& text, int delaySeconds, int id) = 0;
    virtual void cancelLocalNotification(int id) = 0;
    // Web, store and "mailto:" links.
    virtual void openUrl(const std::string& url) = 0;
    // "ll", "ll_RR", "ll_Ssss" or "ll_Ssss_RR" (for example "en", "zh_TW", "zh_Hant").
    virtual std::string deviceLocale() = 0;
    virtual void logDebug(const std::string& tag, const std::string& text) = 0;
};

// The installed bridge; never null. Without one, a null bridge that does nothing and reports "en".
HostBridge* bridge();
// Not owned; null brings the null bridge back.
void setBridge(HostBridge* b);

}  // namespace host
