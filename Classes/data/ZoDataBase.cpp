/*
 * Reads a scrambled table, unscrambles it in one buffer and indexes the records by their leading
 * key. The index stores pointers into that buffer, so the buffer must not be resized once indexing
 * has begun.
 */
#include "data/ZoDataBase.h"

#include <cstdint>

#include "data/FileCaps.h"
#include "data/ScrambleParams.h"
#include "data/ZoDataRecords.h"
#include "engine/core/FileUtils.h"
#include "engine/ui/AssetLog.h"

void ZoDataBase::init(const std::string& name, int recordWidth, bool bWritable) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = bWritable ? files->getWritablePath() + "/" + name : name;
    std::string bytes;
    const engine::Status s = files->readFile(path, &bytes, filecaps::kTableFile);
    if (!s.ok() || bytes.empty())
        engine::AssetLog::record(engine::AssetKind::TABLE, name,
                                 s.ok() || s.isNotFound() ? "missing" : s.message());
    InitFromBytes(std::move(bytes), recordWidth);
}

void ZoDataBase::InitFromBytes(std::string scrambled, int recordWidth) {
    // Buffer and index are emptied together, since old index entries would point into replaced
    // bytes on a second load.
    m_buffer.clear();
    m_index.clear();
    m_iRecordWidth = recordWidth;
    m_lFileSize = static_cast<int64_t>(scrambled.size());
    m_iRecordCount = 0;
    if (scrambled.empty()) return;

    m_buffer.assign(scrambled.begin(), scrambled.end());
    scrambled.clear();
    scramble::Unscramble(scramble::kTableSet, m_buffer.data(), m_buffer.data(), m_buffer.size());

    // Every record starts with its 4-byte key.
    if (recordWidth < 4 || m_lFileSize < 2) return;
    // With a width of 20, a file of 105 bytes gives (105 - 2) / 20 = 5 records, and its last 5
    // bytes belong to none.
    const int64_t count = (m_lFileSize - 2) / recordWidth;
    if (count > INT32_MAX) return;
    m_iRecordCount = static_cast<int>(count);

    // Texts are handed out as pointers into the buffer: cut every slot to its width.
    stTextSlot slots[kMaxTextSlots];
    const int slotCount = TextSlotsOfRecord(recordWidth, slots, kMaxTextSlots);

    for (int i = 0; i < m_iRecordCount; ++i) {
        unsigned char* record = m_buffer.data() + static_cast<size_t>(i) * static_cast<size_t>(recordWidth);
        for (int s = 0; s < slotCount && s < kMaxTextSlots; ++s) {
            // A slot at offset 4 with width 16 gets its terminator at byte 19. One reaching past
            // the record is skipped, as the write would land in the next record or beyond the
            // buffer.
            if (slots[s].offset + slots[s].width <= recordWidth)
                record[slots[s].offset + slots[s].width - 1] = '\0';
        }
        m_index[ReadLE32(record)] = record;
    }
}

const unsigned char* ZoDataBase::GetIndex(int key) const {
    if (key <= 0 || m_index.empty()) return nullptr;
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : it->second;
}
