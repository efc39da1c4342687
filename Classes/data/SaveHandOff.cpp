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
