#pragma once
// Hands a save to the engine's IO worker: the text is built there and given to the scrambled
// writer. A hand-off counts as outstanding from this call until the writer holds the text, after
// which ZoDataSaveLoadEncrypt::WaitSaveDone covers it until the file is on disk. So nothing is
// ever between the two counts and the quit can tell when every save has landed.
//
// Thread rules: sHandOff on the main thread; the build runs on the IO worker and must use only
// what it captured (a snapshot taken by the caller). sOutstanding from any thread.
#include <atomic>
#include <functional>
#include <string>

class SaveHandOff {
public:
    // `build` returns the document text; `done` (optional) runs on the main thread afterwards.
    static void sHandOff(const std::string& path, std::function<std::string()> build,
                         std::function<void(void*)> done = nullptr);
    // Hand-offs whose text has not yet reached the writer.
    static int sOutstanding();
    // True when every hand-off has reached the writer and every write has finished.
    static bool sAllLanded();
    // The same over the two counts as given, read in the order that matters (see the source).
    static bool sAllLanded(const std::function<int()>& outstanding, const std::function<bool()>& writerIdle);

private:
    static std::atomic<int> s_iOutstanding;
};
