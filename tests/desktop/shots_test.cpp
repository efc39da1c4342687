// The desktop host painting: headless with --shots, a PNG of the frame for each screen, painted by
// the software back end from the same draw list the engine records; and with --window on SDL's
// offscreen video and dummy sound drivers, which need no display or sound card.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/raster/Pixels.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"
#include "support/GameTest.h"
#include "support/SceneQuery.h"
#include "support/TempDir.h"
#include "support/UiQuery.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The host's output, and the files it named on its "shot: " lines.
struct ShotRun {
    int status = -1;
    std::string output;
    std::vector<std::string> shots;
};

ShotRun RunHostWithShots(const std::string& arguments) {
    ShotRun run;
    const std::string command = std::string(TOV_ASSET_DIR) + "/../desktop/tovanis " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.output += buffer.data();
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 6, "shot: ") == 0) run.shots.push_back(line.substr(6));
    }
    return run;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool Near(const engine::Color4B& a, const engine::Color4B& b, int slack) {
    return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}

class DesktopShots : public ptest::GameTest {};

TEST_F(DesktopShots, EachScreenIsAFramePngWithTheTitleButtonWhereItsNodeIs) {
    ptest::TempDir data, shots;
    const ShotRun run =
        RunHostWithShots("--data " + data.path() + " --shots " + shots.path() + " --shot-at 5");
    ASSERT_EQ(run.status, 0) << run.output;
    std::string title;
    std::set<std::string> kinds;
    for (const std::string& path : run.shots) {
        SCOPED_TRACE(path);
        EXPECT_EQ(path.compare(0, shots.path().size(), shots.path()), 0) << "inside the shots folder";
        engine::Pixels png;
        ASSERT_TRUE(engine::decodeImage(Slurp(path), &png));
        EXPECT_EQ(png.width, 640);
        EXPECT_EQ(png.height, 960);
        std::set<uint32_t> colours(png.data.begin(), png.data.end());
        EXPECT_GT(colours.size(), 100u) << "a drawn screen, not a blank one";
        for (const char* kind : {"_intro.png", "_title.png"}) {
            if (EndsWith(path, kind)) kinds.insert(kind);
        }
        if (EndsWith(path, "_title.png")) title = path;
    }
    EXPECT_EQ(kinds.size(), 2u) << run.output;
    EXPECT_NE(run.output.find(shots.path() + "/00005_intro.png"), std::string::npos) << "the --shot-at frame";
    ASSERT_FALSE(title.empty()) << run.output;

    // Where the title's play button is, from the same layout run in this process.
    LaunchToTitle();
    engine::Sprite* button = ptest::findByImage(running(), "popup/btn_play.png");
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->isPlaceholder());
    const engine::Rect box = ptest::worldRect(button);
    engine::Pixels shot, art;
    ASSERT_TRUE(engine::decodeImage(Slurp(title), &shot));
    ASSERT_TRUE(engine::decodeImage(Slurp(std::string(TOV_ASSET_DIR) + "/popup/btn_play.png"), &art));
    // A fifth of the way in from the left, halfway up: the button's own picture, not its text.
    for (float fy : {0.3f, 0.5f, 0.7f}) {
        const engine::Vec2 p(box.getMinX() + box.size.width * 0.2f, box.getMinY() + box.size.height * fy);
        const engine::Color4B want = art.colorAt(int(art.width * 0.2f), int(float(art.height) * (1 - fy)));
        const engine::Color4B got = shot.colorAt(int(p.x * 2), int(960 - p.y * 2));
        EXPECT_TRUE(Near(got, want, 12))
            << "at " << fy << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " want "
            << int(want.r) << "," << int(want.g) << "," << int(want.b);
    }
    const engine::Color4B beside = shot.colorAt(int((box.getMinX() - 6) * 2), int(960 - box.getMidY() * 2));
    const engine::Color4B face = art.colorAt(art.width / 5, art.height / 2);
    EXPECT_FALSE(Near(beside, face, 40)) << "the background beside the button is not the button";
}

// Closing the window (SDL hears a termination request as a close) once the title is up.
TEST(DesktopWindowHost, ClosingTheWindowQuitsThroughTheGameWithTheSavesOnDisk) {
    ptest::TempDir data;
    const std::string host = std::string(TOV_ASSET_DIR) + "/../desktop/tovanis";
    const std::string log = data.file("out.log");
    const std::string script =
        // SDL's video drivers leave allocations in libraries they unload, which no leak check
        // can attribute; the host's own leaks are checked by the headless runs.
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " + host +
        " --window --data " + data.path() + " > " + log +
        // The title is waited for up to two minutes (a busy machine or a sanitizer build slows
        // the painted frames), and no longer than the host lives.
        " 2>&1 & pid=$!; n=0; until grep -q 'scene: title' " + log +
        " || ! kill -0 $pid 2>/dev/null || [ $n -ge 2400 ]; do sleep 0.05; n=$((n+1)); done; kill -TERM "
        "$pid; wait $pid; echo \"status $?\"";
    FILE* pipe = popen(script.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string status;
    std::array<char, 128> buffer;
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) status += buffer.data();
    pclose(pipe);
    const std::string output = Slurp(log);
    EXPECT_EQ(status, "status 0\n") << output;
    EXPECT_NE(output.find("scene: title"), std::string::npos) << output;
    EXPECT_NE(output.find("the game ended"), std::string::npos) << output;
    EXPECT_EQ(output.find("no display"), std::string::npos) << "the window opened: " << output;
    EXPECT_FALSE(Slurp(data.file("setting.jenc")).empty()) << "the settings are on disk";
}

}  // namespace
