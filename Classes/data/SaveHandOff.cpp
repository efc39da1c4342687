#include "data/SaveHandOff.h"

#include <utility>

#include "data/ZoDataSaveLoadEncrypt.h"
#include "engine/core/TaskPool.h"

std::atomic<int> SaveHandOff::s_iOutstanding{0};

void SaveHandOff::sHandOff(const std::string& path, std::function<std::string()> build,
                           std::function<void(void*)> done) {
    s_iOutstanding.fetch_add(1, std::memory_order_acq_rel);
    auto task = [path, build = std::move(build)] {
        ZoDataSaveLoadEncrypt writer;
        writer.m_strText = build();
        writer.WriteDone(true, path);
        // The writer counts the file from here on.
        s_iOutstanding.fetch_sub(1, std::memory_order_acq_rel);
    };
    engine::TaskPool::getInstance()->enqueue(engine::TaskPool::Kind::IO, std::move(task), std::move(done));
}

int SaveHandOff::sOutstanding() { return s_iOutstanding.load(std::memory_order_acquire); }

bool SaveHandOff::sAllLanded(const std::function<int()>& outstanding,
                             const std::function<bool()>& writerIdle) {
    // The hand-off count first. A save moves from it to the writer's count, and the writer counts
    // it before the hand-off lets go, so a save is always in one count or both. Read the other way
    // round, the writer could read idle just before the save reaches it and the hand-offs none just
    // after: the quit would end the game with the file unwritten.
    return outstanding() == 0 && writerIdle();
}

bool SaveHandOff::sAllLanded() { return sAllLanded(sOutstanding, ZoDataSaveLoadEncrypt::WaitSaveDone); }
