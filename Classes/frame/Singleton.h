#pragma once
// Singleton<T>: one instance of T, made on first use and deleted on request (the application's
// teardown). Main thread only.

template <class T>
class Singleton {
public:
    static T* getInstance() {
        if (!s_pInstance) s_pInstance = new T();
        return s_pInstance;
    }
    static bool hasInstance() { return s_pInstance != nullptr; }
    static void destroyInstance() {
        delete s_pInstance;
        s_pInstance = nullptr;
    }

    Singleton() = delete;

private:
    static inline T* s_pInstance = nullptr;
};
