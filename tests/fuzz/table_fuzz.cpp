// Table loader fuzzing: any file contents, loaded at every table's record width, index and read
// without a crash; every text slot ends inside its slot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/ZoDataBase.h"
#include "data/ZoDataRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const stTableFile& file : kTableFiles) {
        ZoDataBase table;
        table.InitFromBytes(bytes, file.width);
        const int64_t expect = size >= 2 ? static_cast<int64_t>(size - 2) / file.width : 0;
        if (table.GetRecordCount() != expect) std::abort();

        stTextSlot slots[kMaxTextSlots];
        const int n = TextSlotsOfRecord(file.width, slots, kMaxTextSlots);
        for (const auto& kv : table.GetRecords()) {
            const unsigned char* record = kv.second;
            if (ReadLE32(record) != kv.first) std::abort();
            if (kv.first > 0 && table.GetIndex(kv.first) != record) std::abort();
            for (int s = 0; s < n; ++s) {
                const char* text = reinterpret_cast<const char*>(record + slots[s].offset);
                if (std::strlen(text) >= static_cast<size_t>(slots[s].width)) std::abort();
            }
            // The last field of each layout is the one most likely to run past a short record.
            if (file.width == stTutorial::kWidth) (void)stTutorial(record).FingerCell();
            if (file.width == stBezierData::kWidth) (void)stBezierData(record).FadeTime();
            if (file.width == stHelp::kWidth) (void)stHelp(record).Gap();
            if (file.width == stAchieveData::kWidth) (void)stAchieveData(record).Threshold();
        }
        if (table.GetIndex(0) != nullptr || table.GetIndex(-1) != nullptr) std::abort();
    }
    return 0;
}
