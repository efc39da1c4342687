// The file-backed key-value store, over an in-memory Env.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/KeyValueStore.h"
#include "support/ErrorEnv.h"
#include "support/MemEnv.h"

namespace {

const char kPath[] = "/writable/kvstore.json";

// Each test gets its own in-memory file system, and the stores it opens through mem_ share it.
// Tests look at mem_ directly to see what reached the file and which errors were reported.
class KeyValueStoreTest : public ::testing::Test {
protected:
    ptest::MemEnv mem_;
    // A null env falls back to mem_. Each call builds a new store, so a second one knows only what
    // an earlier one has flushed to the file.
    std::unique_ptr<engine::KeyValueStore> Open(engine::Env* env = nullptr) {
        return std::unique_ptr<engine::KeyValueStore>(engine::newFileKeyValueStore(env ? env : &mem_));
    }
};

TEST_F(KeyValueStoreTest, RoundTripThroughTheFile) {
    auto store = Open();
    EXPECT_FALSE(store->getBool("agree"));
    EXPECT_TRUE(store->getBool("agree", true));
    EXPECT_EQ(store->getInt("city"), 0);
    EXPECT_EQ(store->getInt("city", 7), 7);
    store->setBool("agree", true);
    // The lowest int is spelled as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would give a wider type.
    store->setInt("city", -2147483647 - 1);
    // The quote, backslash and newline in the key survive only if the writer escapes them and the
    // reader undoes it.
    store->setInt("odd \"key\"\\\n", 2147483647);
    EXPECT_FALSE(mem_.getFile(kPath)) << "nothing is written before flush";
    store->flush();

    auto again = Open();
    EXPECT_TRUE(again->getBool("agree"));
    EXPECT_EQ(again->getInt("city"), -2147483647 - 1);
    EXPECT_EQ(again->getInt("odd \"key\"\\\n"), 2147483647);
    EXPECT_FALSE(mem_.getFile("/writable/kvstore.json.tmp")) << "the temp file is renamed away";
}

TEST_F(KeyValueStoreTest, ValuesChangeInMemoryAtOnce) {
    auto store = Open();
    store->setInt("city", 4);
    EXPECT_EQ(store->getInt("city"), 4);
    store->setBool("city", false);
    EXPECT_FALSE(store->getBool("city", true));
    // The key now holds false, which reads as the number 0. A result of 9 would mean that the
    // entry was treated as absent.
    EXPECT_EQ(store->getInt("city", 9), 0);
}

TEST_F(KeyValueStoreTest, FlushWritesOnlyAfterAChange) {
    ptest::ErrorEnv errors(&mem_);
    auto store = Open(&errors);
    store->flush();
    // An unchanged store must not even open a file.
    EXPECT_EQ(errors.calls(ptest::ErrorEnv::Op::Open), 0);
    store->setInt("city", 1);
    store->flush();
    // Setting an equal value does not count as a change, so the counts below stay at one after
    // three flushes.
    store->setInt("city", 1);  // same value
    store->flush();
    EXPECT_EQ(errors.calls(ptest::ErrorEnv::Op::Open), 1);
    EXPECT_EQ(errors.calls(ptest::ErrorEnv::Op::Sync), 1);
    EXPECT_EQ(errors.calls(ptest::ErrorEnv::Op::Rename), 1);
    EXPECT_EQ(errors.calls(ptest::ErrorEnv::Op::SyncDir), 1);
}

TEST_F(KeyValueStoreTest, FailedFlushKeepsOldFileReportsAndRetries) {
    mem_.putFile(kPath, "{\"city\":1}");
    ptest::ErrorEnv errors(&mem_);
    auto store = Open(&errors);
    store->setInt("city", 2);
    // The first sync fails and later ones succeed, so the same store can be flushed again below.
    errors.failNth(ptest::ErrorEnv::Op::Sync, 1);
    store->flush();
    EXPECT_EQ(*mem_.getFile(kPath), "{\"city\":1}");
    EXPECT_EQ(mem_.listFiles("/writable/"), std::vector<std::string>{kPath}) << "no temporary left";
    ASSERT_EQ(mem_.errors().size(), 1u);
    // The player knows the store's file, not the temporary beside it.
    EXPECT_NE(mem_.errors()[0].find("kvstore.json: "), std::string::npos) << mem_.errors()[0];
    EXPECT_EQ(mem_.errors()[0].find(".tmp"), std::string::npos) << mem_.errors()[0];
    // Nothing was set since the failed flush. The new bytes can appear only if that flush left the
    // change marked as unwritten.
    store->flush();
    EXPECT_EQ(*mem_.getFile(kPath), "{\"city\":2}\n");
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. The bytes end at the first NUL, so a case cannot contain one.
struct DamageCase {
    const char* name;
    const char* bytes;
};

class DamagedFileTest : public KeyValueStoreTest, public ::testing::WithParamInterface<DamageCase> {};

// Good entries ahead of the damage are dropped too: NoClose has a complete "agree":true, yet it
// reads as false.
TEST_P(DamagedFileTest, ReadsAsEmptyAndIsReplacedOnFlush) {
    mem_.putFile(kPath, GetParam().bytes);
    auto store = Open();
    EXPECT_FALSE(store->getBool("agree"));
    EXPECT_EQ(store->getInt("city", 5), 5);
    store->setInt("city", 3);
    store->flush();
    EXPECT_EQ(*mem_.getFile(kPath), "{\"city\":3}\n");
}

// Real and Overflow hold one entry each, so dropping just that entry also leaves an empty store.
// 2147483648 is one more than an int can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(DamageCase{"Empty", ""}, DamageCase{"Truncated", "{\"agree\":tr"},
                      DamageCase{"NoClose", "{\"agree\":true"}, DamageCase{"Array", "[1,2]"},
                      DamageCase{"StringValue", "{\"agree\":\"yes\"}"}, DamageCase{"Real", "{\"city\":1.5}"},
                      DamageCase{"Overflow", "{\"city\":2147483648}"},
                      DamageCase{"LeadingZero", "{\"city\":01}"}, DamageCase{"Trailing", "{\"city\":1} x"},
                      DamageCase{"BadEscape", "{\"a\\q\":1}"}, DamageCase{"LoneSurrogate", "{\"\\udc00\":1}"},
                      DamageCase{"Binary", "\x01\xff{"}, DamageCase{"Nested", "{\"a\":{\"b\":1}}"},
                      DamageCase{"MissingColon", "{\"a\" 1}"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Two numbers lie outside the int range, and 2.5e3 is refused for being written as a real,
// although it equals 2500. The last value is exactly the lowest int and must stay. The empty error
// list shows that none of this counts as damage.
TEST_F(KeyValueStoreTest, ANumberNoEntryHoldsDropsOnlyThatEntry) {
    mem_.putFile(
        kPath,
        "{\"agree\":true,\"city\":99999999999,\"big\":-2147483649,\"real\":2.5e3,\"small\":-2147483648}");
    auto store = Open();
    EXPECT_TRUE(store->getBool("agree"));
    EXPECT_EQ(store->getInt("city", 7), 7);
    EXPECT_EQ(store->getInt("big", 7), 7);
    EXPECT_EQ(store->getInt("real", 7), 7);
    EXPECT_EQ(store->getInt("small"), -2147483647 - 1);
    EXPECT_TRUE(mem_.errors().empty());
}

TEST_F(KeyValueStoreTest, AnUnreadableFileIsNeverWrittenOver) {
    mem_.putFile(kPath, "{\"agree\":true,\"city\":1}");
    ptest::ErrorEnv errors(&mem_);
    // Reads through errors now fail, while the bytes stay in mem_, where the test can still
    // compare them.
    errors.unreadable(kPath);
    auto store = Open(&errors);
    EXPECT_FALSE(store->getBool("agree"));
    store->setBool("agree", false);
    store->setInt("city", 4);
    store->flush();
    store->flush();
    EXPECT_EQ(*mem_.getFile(kPath), "{\"agree\":true,\"city\":1}");
    // One report covers the failed read and both refused flushes.
    ASSERT_EQ(mem_.errors().size(), 1u);
    EXPECT_NE(mem_.errors()[0].find(kPath), std::string::npos) << mem_.errors()[0];
}

TEST_F(KeyValueStoreTest, ADamagedFileIsKeptBesideTheFirstWrite) {
    mem_.putFile(kPath, "{\"agree\":tr");
    auto store = Open();
    store->setInt("city", 3);
    store->flush();
    EXPECT_EQ(*mem_.getFile(kPath), "{\"city\":3}\n");
    EXPECT_EQ(mem_.getFile(std::string(kPath) + ".damaged").value_or("none"), "{\"agree\":tr");
    // By now the main file holds good data. A second write must not put that over the damaged
    // bytes set aside by the first.
    store->setInt("city", 4);
    store->flush();
    EXPECT_EQ(mem_.getFile(std::string(kPath) + ".damaged").value_or("none"), "{\"agree\":tr");
    EXPECT_EQ(mem_.errors().size(), 1u);
}

TEST_F(KeyValueStoreTest, AnOversizedFileIsNotReadAndIsKept) {
    // The filler is 2097152 spaces, which JSON allows between entries, so the size is the only
    // reason to refuse this text.
    const std::string huge = "{\"agree\":true," + std::string(2 << 20, ' ') + "\"city\":1}";
    mem_.putFile(kPath, huge);
    auto store = Open();
    EXPECT_FALSE(store->getBool("agree"));
    store->setInt("city", 3);
    store->flush();
    // Comparing sizes keeps a failure message to two numbers instead of megabytes of spaces.
    EXPECT_EQ(mem_.getFile(std::string(kPath) + ".damaged").value_or("").size(), huge.size());
    ASSERT_EQ(mem_.errors().size(), 1u);
    EXPECT_NE(mem_.errors()[0].find(kPath), std::string::npos) << mem_.errors()[0];
}

TEST_F(KeyValueStoreTest, ReadsAnyWhitespaceAndEscapes) {
    mem_.putFile(kPath, " {\n \"agree\" : true ,\t\"city\":-3, \"\\u00e9\\/\\t\":0 }\r\n");
    auto store = Open();
    EXPECT_TRUE(store->getBool("agree"));
    EXPECT_EQ(store->getInt("city"), -3);
    EXPECT_EQ(store->getInt("\xc3\xa9/\t", 9), 0);
}

}  // namespace
