#include "data/JsonFile.h"

#include "data/ZoDataSaveLoadEncrypt.h"

bool ReadJsonFile(bool scrambled, const std::string& path, json98::Json& doc) {
    ZoDataSaveLoadEncrypt reader;
    if (!reader.LoadJson(scrambled, path)) return false;
    doc = json98::Json::parse(reader.m_strText);
    return true;
}
