// End to end: the desktop host runs the game from the start to its own quit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The lines of the output that start with `prefix`.
std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    }
    return lines;
}

TEST(DesktopHost, ReachesTheTitleAndQuitsWithTheSettingsOnDisk) {
    ptest::TempDir data;
    const HostRun run = RunHost("--data " + data.path() + " --levels 0 --frames 1800");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("scene: intro\nscene: title\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the game ended"), std::string::npos) << run.output;
    EXPECT_TRUE(Exists(data.file("setting.jenc")));
    EXPECT_FALSE(Exists(data.file("setting.jenc.tmp")));
}

TEST(DesktopHost, AsksForConsentInsideTheRegionAndRemembersTheAgreement) {
    ptest::TempDir data;
    const HostRun first = RunHost("--data " + data.path() + " --consent inside --levels 0 --frames 1800");
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("scene: intro\nscene: consent\nscene: title\n"), std::string::npos)
        << first.output;
    std::ifstream store(data.file("kvstore.json"));
    const std::string values((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
    EXPECT_NE(values.find("\"agree\":true"), std::string::npos) << values;

    const HostRun second = RunHost("--data " + data.path() + " --consent inside --levels 0 --frames 1800");
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("scene: intro\nscene: title\n"), std::string::npos) << second.output;
}

TEST(DesktopHost, PlaysLevelsFromTheMapAndTheNextRunStartsWhereItLeftOff) {
    ptest::TempDir data;
    const HostRun first = RunHost("--data " + data.path() + " --fast --levels 3 --frames 100000");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("scene: intro\nscene: title\nscene: map\n"), std::string::npos)
        << first.output;
    const std::vector<std::string> levels = LinesStartingWith(first.output, "level ");
    ASSERT_EQ(levels.size(), 3u) << first.output;
    // A fresh start opens at level 1; each level goes from the map to play and back.
    EXPECT_EQ(levels[0].rfind("level 1: ", 0), 0u) << levels[0];
    EXPECT_EQ(LinesStartingWith(first.output, "scene: play").size(), 3u) << first.output;
    EXPECT_EQ(LinesStartingWith(first.output, "scene: map").size(), 4u) << first.output;
    const std::vector<std::string> maps = LinesStartingWith(first.output, "map: ");
    ASSERT_EQ(maps.size(), 4u) << first.output;
    EXPECT_EQ(maps.front().rfind("map: level 1 unlocked", 0), 0u) << maps.front();
    // Each cleared level unlocks the next one.
    int cleared = 0;
    for (const std::string& line : levels) cleared += line.find(": cleared,") != std::string::npos;
    EXPECT_EQ(maps.back().rfind("map: level " + std::to_string(1 + cleared) + " unlocked", 0), 0u)
        << first.output;
    EXPECT_TRUE(Exists(data.file("data.jenc")));

    const HostRun second = RunHost("--data " + data.path() + " --fast --levels 0 --frames 100000");
    ASSERT_EQ(second.status, 0) << second.output;
    const std::vector<std::string> again = LinesStartingWith(second.output, "map: ");
    ASSERT_EQ(again.size(), 1u) << second.output;
    EXPECT_EQ(again.front(), maps.back()) << "the unlocked level and the gold read back from disk";
}

TEST(DesktopHost, ReportsBadOptionsAndAFrameLimitReached) {
    ptest::TempDir data;
    EXPECT_EQ(RunHost("--consent maybe").status, 1);
    EXPECT_EQ(RunHost("--frames 1e30").status, 1) << "a count no frame counter holds";
    EXPECT_EQ(RunHost("--consent-delay inf").status, 1);
    EXPECT_EQ(RunHost("--levels 1.5").status, 1);
    EXPECT_EQ(RunHost("--levels -1").status, 1);
    const HostRun cut = RunHost("--data " + data.path() + " --frames 5");
    EXPECT_EQ(cut.status, 2) << cut.output;
}

}  // namespace
