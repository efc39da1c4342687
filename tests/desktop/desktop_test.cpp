// End to end: the desktop host runs the game from the start to its own quit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace {

struct HostRun {
    int status = -1;
    std::string output;
};

// The desktop host of this build, beside the packaged assets.
std::string HostBinary() { return std::string(TOV_ASSET_DIR) + "/../desktop/tovanis"; }

HostRun RunHost(const std::string& arguments) {
    HostRun run;
    const std::string command = HostBinary() + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 256> buffer;
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.output += buffer.data();
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

TEST(DesktopHost, ReachesTheTitleAndQuitsWithTheSettingsOnDisk) {
    ptest::TempDir data;
    const HostRun run = RunHost("--data " + data.path() + " --frames 1800");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("scene: intro\nscene: title\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the game ended"), std::string::npos) << run.output;
    EXPECT_TRUE(Exists(data.file("setting.jenc")));
    EXPECT_FALSE(Exists(data.file("setting.jenc.tmp")));
}

TEST(DesktopHost, AsksForConsentInsideTheRegionAndRemembersTheAgreement) {
    ptest::TempDir data;
    const HostRun first = RunHost("--data " + data.path() + " --consent inside --frames 1800");
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("scene: intro\nscene: consent\nscene: title\n"), std::string::npos)
        << first.output;
    std::ifstream store(data.file("kvstore.json"));
    const std::string values((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
    EXPECT_NE(values.find("\"agree\":true"), std::string::npos) << values;

    const HostRun second = RunHost("--data " + data.path() + " --consent inside --frames 1800");
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("scene: intro\nscene: title\n"), std::string::npos) << second.output;
}

TEST(DesktopHost, ReportsBadOptionsAndAFrameLimitReached) {
    ptest::TempDir data;
    EXPECT_EQ(RunHost("--consent maybe").status, 1);
    EXPECT_EQ(RunHost("--frames 1e30").status, 1) << "a count no frame counter holds";
    EXPECT_EQ(RunHost("--consent-delay inf").status, 1);
    const HostRun cut = RunHost("--data " + data.path() + " --frames 5");
    EXPECT_EQ(cut.status, 2) << cut.output;
}

}  // namespace
