#pragma once
// The native entries: the functions the game defines for the host to call. The host calls the
// library entry once when the native library is loaded, before anything else; the argument entries
// carry host commands and arrive on the host's own thread.
//
// The host layer does not link against the game: the library entry registers the argument entries
// here, and host stand-ins reach them through deliver*(), which drops a command while none is
// registered (before the library entry ran).
//
// Thread rules: setNativeEntries from the thread that loads the library (the main thread);
// deliver*() from any thread.

// Defined by the game.
void nativeInit();
void nativeArgInt1(int command, int value);
void nativeArgChar1(int command, const char* text);
void nativeArgChar2(int command, const char* first, const char* second);

namespace host {

struct NativeEntries {
    void (*argInt1)(int command, int value) = nullptr;
    void (*argChar1)(int command, const char* text) = nullptr;
    void (*argChar2)(int command, const char* first, const char* second) = nullptr;
};

// Null members unregister.
void setNativeEntries(const NativeEntries& entries);
// False when no entry was registered and the command was dropped.
bool deliverArgInt1(int command, int value);
bool deliverArgChar1(int command, const char* text);
bool deliverArgChar2(int command, const char* first, const char* second);

}  // namespace host
