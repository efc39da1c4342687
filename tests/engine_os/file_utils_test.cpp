// FileUtils path rules and the asset manifest, over an in-memory Env.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FileUtils.h"
#include "engine/os/Env.h"
#include "support/MemEnv.h"
#include "support/TempDir.h"

namespace {

using engine::FileUtils;

// Resolves file names against search paths and an asset manifest, over an in-memory tree that
// SetUp builds. A name counts as existing if the Env has the file or the manifest lists it, so
// pictures can be found and measured without their bytes. FileUtils is a process-wide singleton
// that keeps state from the current Env, so each change of Env is followed by reset(). The last
// test swaps the in-memory assets for a real folder.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mem_.putFile("/assets/data/table.data", "TABLE");
        mem_.putFile("/assets/fonts/a.ttf", "FONT");
        mem_.putFile("/extra/only-here.txt", "EXTRA");
        // Has the same relative name as a file under /assets, so the order of the search paths
        // decides which one is found.
        mem_.putFile("/extra/data/table.data", "SHADOWED");
        mem_.putFile("/writable/data.jenc", "SAVE");
        // A line holds a path and, optionally, a width and a height. Extra spaces, blank lines and
        // text after '#' are ignored.
        mem_.putFile("/assets/manifest.txt",
                     "# packaged without files\n"
                     "play/gauge.png 400 28\n"
                     "  bg/bg_black.png   2 2   # a comment\n"
                     "sound_ogg/click.ogg\n"
                     "img/bad_size.png 0 x\n"
                     "\n");
        engine::setEnv(&mem_);
        fu_ = FileUtils::getInstance();
        fu_->reset();
    }
    void TearDown() override {
        engine::setEnv(nullptr);
        fu_->reset();
    }

    ptest::MemEnv mem_;
    FileUtils* fu_ = nullptr;
};

TEST_F(FileUtilsTest, SearchPathsDefaultToTheAssetRoot) {
    ASSERT_EQ(fu_->getSearchPaths().size(), 1u);
    EXPECT_EQ(fu_->getSearchPaths()[0], "/assets");
}

struct PathCase {
    const char* name;
    const char* expected;
};

TEST_F(FileUtilsTest, FullPathForFilename) {
    // An empty result means not found. Relative names are joined to a search path, while absolute
    // ones are checked as they are.
    const PathCase cases[] = {
        {"data/table.data", "/assets/data/table.data"},
        {"./data/table.data", "/assets/data/table.data"},
        {"play/gauge.png", "/assets/play/gauge.png"},  // listed in the manifest only
        {"sound_ogg/click.ogg", "/assets/sound_ogg/click.ogg"},
        {"/writable/data.jenc", "/writable/data.jenc"},          // absolute, exists
        {"/assets/bg/bg_black.png", "/assets/bg/bg_black.png"},  // absolute, in the manifest
        {"/writable/missing.jenc", ""},
        {"data/missing.data", ""},
        {"play", ""},  // a prefix of a listed path
        {"", ""},
    };
    for (const PathCase& c : cases) EXPECT_EQ(fu_->fullPathForFilename(c.name), c.expected) << c.name;
}

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    // The trailing slash is dropped before the path is stored, so the next call finds it already
    // present and the list stays at two.
    fu_->addSearchPath("/extra/");
    fu_->addSearchPath("/extra");  // already there
    ASSERT_EQ(fu_->getSearchPaths().size(), 2u);
    EXPECT_EQ(fu_->fullPathForFilename("data/table.data"), "/assets/data/table.data");
    EXPECT_EQ(fu_->fullPathForFilename("only-here.txt"), "/extra/only-here.txt");

    // Replaces the whole list, so /assets itself is no longer searched.
    fu_->setSearchPaths({"/extra", "fonts"});  // relative ones lie under the asset root
    EXPECT_EQ(fu_->getSearchPaths()[1], "/assets/fonts");
    EXPECT_EQ(fu_->fullPathForFilename("data/table.data"), "/extra/data/table.data");
    EXPECT_EQ(fu_->fullPathForFilename("a.ttf"), "/assets/fonts/a.ttf");
    // Would need /extra/fonts/a.ttf or /assets/fonts/fonts/a.ttf, and neither exists.
    EXPECT_EQ(fu_->fullPathForFilename("fonts/a.ttf"), "");

    fu_->reset();
    EXPECT_EQ(fu_->fullPathForFilename("only-here.txt"), "");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndEmptyWhenMissing) {
    EXPECT_EQ(fu_->getDataFromFile("data/table.data"), "TABLE");
    EXPECT_EQ(fu_->getStringFromFile("/writable/data.jenc"), "SAVE");
    EXPECT_EQ(fu_->getDataFromFile("data/missing.data"), "");
    EXPECT_EQ(fu_->getDataFromFile("play/gauge.png"), "") << "listed, but there are no bytes";
    // Existing and being readable differ here: the manifest entry is enough for the first,
    // although the read above gave nothing.
    EXPECT_TRUE(fu_->isFileExist("play/gauge.png"));
    EXPECT_FALSE(fu_->isFileExist("play/none.png"));
}

TEST_F(FileUtilsTest, WritablePathHasNoTrailingSeparator) { EXPECT_EQ(fu_->getWritablePath(), "/writable"); }

TEST_F(FileUtilsTest, FullPathFromRelativeFile) {
    // The new name takes the place of the last part of the second path. With no folder there it
    // stays as it is, and an absolute name ignores the second path.
    EXPECT_EQ(fu_->fullPathFromRelativeFile("sheet.png", "px/effect.xml"), "px/sheet.png");
    EXPECT_EQ(fu_->fullPathFromRelativeFile("sheet.png", "/assets/px/effect.xml"), "/assets/px/sheet.png");
    EXPECT_EQ(fu_->fullPathFromRelativeFile("sheet.png", "effect.xml"), "sheet.png");
    EXPECT_EQ(fu_->fullPathFromRelativeFile("/abs/sheet.png", "px/effect.xml"), "/abs/sheet.png");
}

TEST_F(FileUtilsTest, ManifestSizes) {
    int w = 0, h = 0;
    ASSERT_TRUE(fu_->getManifestSize("play/gauge.png", &w, &h));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 28);
    // An absolute path under the asset root is matched to its relative entry in the manifest.
    ASSERT_TRUE(fu_->getManifestSize("/assets/bg/bg_black.png", &w, &h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_FALSE(fu_->getManifestSize("sound_ogg/click.ogg", &w, &h)) << "listed without a size";
    // The height \"x\" is not a number, so no size is kept for this entry.
    EXPECT_FALSE(fu_->getManifestSize("img/bad_size.png", &w, &h));
    EXPECT_TRUE(fu_->isFileExist("img/bad_size.png")) << "a bad size still lists the path";
    // The end of the path matches a listed name, but the path lies outside the asset root.
    EXPECT_FALSE(fu_->getManifestSize("/elsewhere/play/gauge.png", &w, &h));
}

TEST_F(FileUtilsTest, ManifestFollowsTheEnvAfterReset) {
    ptest::MemEnv other("/other-assets", "/other-writable");
    engine::setEnv(&other);
    fu_->reset();
    EXPECT_EQ(fu_->getSearchPaths()[0], "/other-assets");
    // The new Env has no manifest, so entries from the old one must not outlive the reset.
    EXPECT_FALSE(fu_->isFileExist("play/gauge.png"));
    EXPECT_EQ(fu_->getWritablePath(), "/other-writable");
    // The other Env is a local and dies at the end of this test, so the global pointer must leave
    // it first.
    engine::setEnv(&mem_);
}

TEST(FileUtilsOverlay, ReadsARealFolderThroughMemEnv) {
    ptest::TempDir dir;
    {
        // The real file is written and closed in its own scope, before the overlay reads it.
        auto posix = engine::newPosixEnv(dir.path(), dir.path());
        ASSERT_TRUE(posix->createDir(dir.file("data")).ok());
        std::unique_ptr<engine::WritableFile> f;
        ASSERT_TRUE(posix->newWritableFile(dir.file("data/real.txt"), &f).ok());
        ASSERT_TRUE(f->append("REAL").ok());
        ASSERT_TRUE(f->close().ok());
    }
    ptest::MemEnv mem;
    // Maps the real folder onto the asset root. Files from both sources answer under /assets, so
    // callers never see the real path.
    mem.overlayAssets(dir.path());
    mem.putFile("/assets/data/mem.txt", "MEM");
    engine::setEnv(&mem);
    FileUtils* fu = FileUtils::getInstance();
    fu->reset();
    EXPECT_EQ(fu->fullPathForFilename("data/real.txt"), "/assets/data/real.txt");
    EXPECT_EQ(fu->getDataFromFile("data/real.txt"), "REAL");
    EXPECT_EQ(fu->getDataFromFile("data/mem.txt"), "MEM");
    EXPECT_EQ(fu->fullPathForFilename("data/none.txt"), "");
    // The MemEnv is a local here and there is no fixture to clear the pointer, so the test does it
    // before returning.
    engine::setEnv(nullptr);
    fu->reset();
}

}  // namespace
