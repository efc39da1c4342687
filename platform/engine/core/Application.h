#pragma once
// Application: the game's application object, which the engine calls at launch, when the app goes
// to the background and back, and at the end. The newest one constructed is the instance (a
// relaunch builds the new object before the old one goes). Main thread only.

namespace engine {

class Application {
public:
    // The values of getTargetPlatform(); 5 is the tablet.
    enum class Platform : int {
        OS_WINDOWS = 0,
        OS_LINUX = 1,
        OS_MAC = 2,
        OS_ANDROID = 3,
        OS_IPHONE = 4,
        OS_IPAD = 5
    };

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object, or null.
    static Application* getInstance();

    // Asked before the view exists; the game records its context attributes (View::setGLContextAttrs).
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // Called by the director's end sequence after the running scene is gone.
    virtual void applicationWillEnd() {}

    Platform getTargetPlatform() const { return platform_; }
    void setTargetPlatform(Platform p) { platform_ = p; }

private:
    static Application* s_pInstance;
    Platform platform_ = Platform::OS_ANDROID;
};

}  // namespace engine
