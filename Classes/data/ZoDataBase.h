#pragma once
// A read-only table of fixed-width records from a scrambled file under "data/" (table set),
// looked up by each record's first 32-bit integer (little-endian). Record layouts: ZoDataRecords.h.
//
// A file of n records holds n x width bytes followed by two bytes that nothing reads; bytes past the
// last whole record are ignored. A missing, short or damaged file gives fewer records or records
// with wrong contents, never a crash: every text slot is cut to its width when the table loads.
//
// Ownership: the table owns the unscrambled bytes; record pointers stay valid for its life.
// Thread rules: loaded once on the main thread, then only read.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ZoDataBase {
public:
    ZoDataBase() = default;
    virtual ~ZoDataBase() = default;
    ZoDataBase(const ZoDataBase&) = delete;
    ZoDataBase& operator=(const ZoDataBase&) = delete;

    // Loads and indexes the file: a packaged asset, or with `bWritable` the file of that name in
    // the writable directory. A file that is missing or empty leaves the table empty. When several
    // records share a key, the last of them in the file is the one found.
    void init(const std::string& name, int recordWidth, bool bWritable);
    // The same from bytes already read (still scrambled).
    void InitFromBytes(std::string scrambled, int recordWidth);

    // The record with this key (a pointer to its key), or null when `key` is 0 or negative, the
    // table is empty or no record has it.
    const unsigned char* GetIndex(int key) const;

    // Records by key, ascending (also keys 0 and below, which GetIndex refuses).
    const std::map<int32_t, const unsigned char*>& GetRecords() const { return m_index; }
    int GetRecordCount() const { return m_iRecordCount; }
    int GetRecordWidth() const { return m_iRecordWidth; }
    int64_t GetFileSize() const { return m_lFileSize; }

private:
    std::vector<unsigned char> m_buffer;
    std::map<int32_t, const unsigned char*> m_index;
    int64_t m_lFileSize = 0;
    int m_iRecordWidth = 0;
    int m_iRecordCount = 0;
};
