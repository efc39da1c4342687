#include "engine/core/Application.h"

namespace engine {

Application* Application::s_pInstance = nullptr;

// The newest object wins: a relaunch builds the new application before the old one is deleted.
Application::Application() { s_pInstance = this; }

Application::~Application() {
    if (s_pInstance == this) s_pInstance = nullptr;
}

Application* Application::getInstance() { return s_pInstance; }

}  // namespace engine
