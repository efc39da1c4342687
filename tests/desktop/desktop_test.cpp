// End to end: the desktop host runs the game from the start to its own quit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/ScrambleParams.h"
#include "data/json98.h"
#include "support/TempDir.h"

namespace {

// One finished run of the host: the exit code and everything it printed. The status stays -1 when
// the shell could not be started or when the process ended by a signal, so it matches none of the
// codes the tests expect.
struct HostRun {
    int status = -1;
    std::string output;
};

// The desktop host of this build, beside the packaged assets.
std::string HostBinary() { return std::string(TOV_ASSET_DIR) + "/../desktop/tovanis"; }

HostRun RunHost(const std::string& arguments) {
    HostRun run;
    // The shell splits the arguments at spaces, so callers pass one ready-made command tail.
    // Joining stderr to stdout lets a test find a message on whichever stream it was written.
    const std::string command = HostBinary() + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    // A line longer than the buffer arrives in pieces, and appending them in order puts it
    // together again. Reading to the end before pclose keeps the host from blocking on a full
    // pipe.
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
        // A line shorter than the prefix compares unequal, so it needs no length check. Kept lines
        // have lost their newline.
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    }
    return lines;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which
// ExpectWholeFiles and GoldOnDisk take as "no file".
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int CountLines(const std::string& output, const std::string& what) {
    int n = 0;
    // Counts occurrences, so two on one line count as 2. The search resumes one character further
    // on, which also counts overlapping matches: "aa" is found twice in "aaa".
    for (size_t at = output.find(what); at != std::string::npos; at = output.find(what, at + 1)) ++n;
    return n;
}

// A host started in the background, its output on a pipe; killed and reaped when it goes.
class BackgroundHost {
public:
    // Forks and runs the host with stdout and stderr on the pipe. The parent closes its write end,
    // since an open copy there would keep WaitFor from seeing the end of the output. If pipe or
    // fork fails, no host runs: WaitFor returns false and Kill does nothing.
    explicit BackgroundHost(const std::vector<std::string>& arguments) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::dup2(fds[1], 2);
            ::close(fds[0]);
            ::close(fds[1]);
            // The argument vector holds pointers into these strings, so args must be complete
            // before the pointers are taken and must live until execv. If execv fails, _exit ends
            // the child without running the exit handlers it shares with the test process.
            std::vector<std::string> args{HostBinary()};
            args.insert(args.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = ::fdopen(fds[0], "r");
    }
    // The host is killed and reaped before the read end closes, so it is gone by the time its pipe
    // has no reader.
    ~BackgroundHost() {
        Kill();
        if (out_) std::fclose(out_);
    }
    // Reads output lines until one holds `what`; false at the end of the output.
    bool WaitFor(const std::string& what) {
        // Reading blocks with no time limit until the text or the end of the output comes. Lines
        // passed on the way are consumed, so a later call continues after the match.
        std::array<char, 512> line;
        while (out_ && std::fgets(line.data(), static_cast<int>(line.size()), out_)) {
            if (std::string(line.data()).find(what) != std::string::npos) return true;
        }
        return false;
    }
    // SIGKILL cannot be caught, so the host gets no chance to tidy up. Waiting for it means that
    // on return it has stopped writing and the system has released its locks. A host that exited
    // earlier is simply reaped here.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Makes a second call, such as the destructor's after an explicit Kill, do nothing; the
        // system may by then have given the old process id to another process.
        pid_ = -1;
    }

private:
    // Negative both before a successful fork and after Kill.
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

TEST(DesktopHost, ReachesTheTitleAndQuitsWithTheSettingsOnDisk) {
    ptest::TempDir data;
    // The frame count is a limit that ends the run with status 2 when reached, so status 0 below
    // means the game quit by itself in time.
    const HostRun run = RunHost("--data " + data.path() + " --levels 0 --frames 1800");
    EXPECT_EQ(run.status, 0) << run.output;
    // The two lines must be adjacent: any scene shown between intro and title, such as consent,
    // would break the match.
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

    // Same folder and same options as the first run, so the stored agreement is what lets the
    // title follow the intro directly.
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
    // Stops the test here on a wrong count, because the lines below index into the vector.
    ASSERT_EQ(levels.size(), 3u) << first.output;
    // A fresh start opens at level 1; each level goes from the map to play and back.
    EXPECT_EQ(levels[0].rfind("level 1: ", 0), 0u) << levels[0];
    EXPECT_EQ(LinesStartingWith(first.output, "scene: play").size(), 3u) << first.output;
    // One map on arrival and one after each of the three levels: 1 + 3 = 4.
    EXPECT_EQ(LinesStartingWith(first.output, "scene: map").size(), 4u) << first.output;
    const std::vector<std::string> maps = LinesStartingWith(first.output, "map: ");
    ASSERT_EQ(maps.size(), 4u) << first.output;
    // With a start position of 0, rfind can match at the beginning alone, which makes this a
    // "starts with" check.
    EXPECT_EQ(maps.front().rfind("map: level 1 unlocked", 0), 0u) << maps.front();
    // Each cleared level unlocks the next one.
    int cleared = 0;
    // The comparison is evaluated before the addition, so each line adds 1 or 0. With two of three
    // levels cleared, the last map line must start with "map: level 3 unlocked".
    for (const std::string& line : levels) cleared += line.find(": cleared,") != std::string::npos;
    EXPECT_EQ(maps.back().rfind("map: level " + std::to_string(1 + cleared) + " unlocked", 0), 0u)
        << first.output;
    EXPECT_TRUE(Exists(data.file("data.jenc")));

    const HostRun second = RunHost("--data " + data.path() + " --fast --levels 0 --frames 100000");
    ASSERT_EQ(second.status, 0) << second.output;
    const std::vector<std::string> again = LinesStartingWith(second.output, "map: ");
    ASSERT_EQ(again.size(), 1u) << second.output;
    // With no levels to play, the second run prints its map line once, from what it loaded.
    // Comparing the whole line checks level and gold together.
    EXPECT_EQ(again.front(), maps.back()) << "the unlocked level and the gold read back from disk";
}

// The gold of a "map: level L unlocked, gold G" line; -1 when it has none.
int MapGold(const std::string& line) {
    const size_t at = line.find("gold ");
    // The 5 skips "gold " itself, and atoi stops at the first character that is not a digit: "map:
    // level 4 unlocked, gold 350" gives 350.
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 5);
}

TEST(DesktopHost, TheDailyGiftPaysOnceAndTheNextRunFindsItClosedWithItsCountdown) {
    ptest::TempDir data;
    const HostRun first = RunHost("--data " + data.path() + " --fast --daily --levels 0 --frames 100000");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::vector<std::string> picked = LinesStartingWith(first.output, "daily: picked ");
    ASSERT_EQ(picked.size(), 1u) << first.output;
    const int amount = std::atoi(picked[0].c_str() + std::string("daily: picked ").size());
    EXPECT_GE(amount, 200) << picked[0];
    EXPECT_LE(amount, 1500) << picked[0];
    const std::vector<std::string> before = LinesStartingWith(first.output, "map: ");
    ASSERT_EQ(before.size(), 1u) << first.output;

    const HostRun second = RunHost("--data " + data.path() + " --fast --daily --levels 0 --frames 100000");
    ASSERT_EQ(second.status, 0) << second.output;
    const std::vector<std::string> after = LinesStartingWith(second.output, "map: ");
    ASSERT_EQ(after.size(), 1u) << second.output;
    // The first run's map line shows the gold from before the gift. With 500 there and 300 picked,
    // the second run must open at 800; a gift paid twice or not saved gives another sum.
    EXPECT_EQ(MapGold(after[0]), MapGold(before[0]) + amount) << "the gold on disk grew by the box's amount";
    EXPECT_TRUE(LinesStartingWith(second.output, "daily: picked").empty()) << second.output;
    const std::vector<std::string> closed = LinesStartingWith(second.output, "daily: closed ");
    ASSERT_EQ(closed.size(), 1u) << second.output;
    // Within a few seconds of the pick: the whole wait, or 11 h 59 min and some seconds, left.
    EXPECT_TRUE(closed[0] == "daily: closed 12:00.00" || closed[0].rfind("daily: closed 11:59.", 0) == 0)
        << closed[0];
}

TEST(DesktopHost, ReportsBadOptionsAndAFrameLimitReached) {
    ptest::TempDir data;
    EXPECT_EQ(RunHost("--consent maybe").status, 1);
    EXPECT_EQ(RunHost("--frames 1e30").status, 1) << "a count no frame counter holds";
    EXPECT_EQ(RunHost("--consent-delay inf").status, 1);
    // Valid options, but five frames are too few to reach the game's own quit. Status 2 tells this
    // apart from the 1 of a refused option.
    const HostRun cut = RunHost("--data " + data.path() + " --frames 5");
    EXPECT_EQ(cut.status, 2) << cut.output;
}

// The message is searched for within the output, so it may be just the part of the full text that
// matters.
struct BadOption {
    const char* arguments;
    const char* message;
};

TEST(DesktopHost, RefusesEachBadOptionByName) {
    // The wide size is 2^32 + 1: cut to 32 bits it would become 1 and pass as a 1x1 window, so the
    // case checks that the range is tested before narrowing.
    const BadOption cases[] = {
        {"--frames 0.5", "--frames takes a whole number of frames, not 0.5"},
        {"--frames -3", "--frames takes a whole number"},
        {"--frames 1e3", "--frames takes a whole number"},
        {"--size 4294967297x1", "--size takes WIDTHxHEIGHT"},
        {"--size 0x480", "--size takes WIDTHxHEIGHT"},
        {"--size 640x", "--size takes WIDTHxHEIGHT"},
        {"--consent-delay soon", "--consent-delay takes seconds"},
        {"--levels 1.5", "--levels takes a whole number of levels, not 1.5"},
        {"--levels -1", "--levels takes a whole number"},
        {"--colour red", "unknown option --colour"},
        {"--assets /no/such/folder", "no asset folder /no/such/folder"},
    };
    for (const BadOption& c : cases) {
        const HostRun run = RunHost(c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
        // No scene line may appear: the refusal has to come before the game starts, not after a
        // few frames.
        EXPECT_EQ(run.output.find("scene:"), std::string::npos) << c.arguments << ": the game started";
    }
}

TEST(DesktopHost, SavesThatCannotBeWrittenAreNamedAndFailTheRun) {
    ptest::TempDir data;
    // Folders where the save files should be: nothing can replace them.
    for (const char* name : {"data.jenc", "time.jenc", "setting.jenc", "kvstore.json"})
        std::filesystem::create_directory(data.file(name));
    const HostRun run = RunHost("--data " + data.path() + " --levels 0 --frames 1800 --fast");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_EQ(run.output.find("the game ended\n"), std::string::npos) << run.output;
    // The space after the path makes it match as a whole name, so a message about
    // "setting.jenc.tmp" would not count. A count of 1 also means that repeated failures are named
    // once.
    EXPECT_EQ(CountLines(run.output, "not saved: " + data.file("setting.jenc") + " "), 1) << run.output;
    EXPECT_EQ(CountLines(run.output, "not saved: " + data.file("kvstore.json") + " "), 1) << run.output;
    EXPECT_EQ(run.output.find(".tmp"), std::string::npos) << "a message names a temporary:\n" << run.output;
}

TEST(DesktopHost, NamesMissingAndDamagedPackagedFilesOnceAtExit) {
    ptest::TempDir assets;
    ptest::TempDir data;
    // The damage is done to a private copy, because the other tests run from the shared asset
    // folder.
    std::filesystem::copy(std::string(TOV_ASSET_DIR), assets.path(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(assets.file("data/help.data"));
    // The temporary stream truncates the file and closes it at the end of the statement, so the
    // text is on disk before the host starts.
    std::ofstream(assets.file("play/bubble.json")) << "not json";
    // The tables and path files are read at launch: a few frames are enough.
    const std::string arguments =
        "--assets " + assets.path() + " --data " + data.path() + " --frames 30 --fast";
    const HostRun run = RunHost(arguments);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(CountLines(run.output, "table data/help.data: missing"), 1) << run.output;
    EXPECT_EQ(CountLines(run.output, "path file play/bubble.json: not a JSON object"), 1) << run.output;
    // As they happen: before the first scene is shown, and not again at exit.
    const HostRun verbose = RunHost(arguments + " --verbose");
    const size_t named = verbose.output.find("table data/help.data: missing");
    EXPECT_EQ(CountLines(verbose.output, "table data/help.data: missing"), 1) << verbose.output;
    EXPECT_LT(named, verbose.output.find("scene: intro")) << verbose.output;
}

TEST(DesktopHost, ASecondHostOnTheSameFolderRefusesToStart) {
    ptest::TempDir data;
    BackgroundHost first({"--data", data.path(), "--consent", "never", "--frames", "1200"});
    // Waiting for the first scene makes sure the first host is up and holds the folder; otherwise
    // the second could get there first.
    ASSERT_TRUE(first.WaitFor("scene: intro"));
    const HostRun second = RunHost("--data " + data.path() + " --frames 60");
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find("is in use by another tovanis"), std::string::npos) << second.output;
    first.Kill();
    const HostRun after = RunHost("--data " + data.path() + " --frames 5");
    // Status 2 is the success here: the host was let in and ran to its five-frame limit, where a
    // lock left behind would give 1.
    EXPECT_EQ(after.status, 2) << "a killed host leaves no lock behind\n" << after.output;
}

// Every save file in the folder is absent, the one that was there before, or a whole document.
void ExpectWholeFiles(const std::string& dir, const std::string& oldSettings, const std::string& oldStore) {
    const std::string settings = ReadAll(dir + "/setting.jenc");
    if (!settings.empty() && settings != oldSettings) {
        // Works on a copy, decoded in place, so the bytes read from disk stay as they were.
        std::string text = settings;
        scramble::Unscramble(scramble::kSaveSet, reinterpret_cast<const uint8_t*>(text.data()),
                             reinterpret_cast<uint8_t*>(text.data()), text.size());
        const json98::Json doc = json98::Json::parse(text);
        EXPECT_TRUE(doc.type() == json98::JSON_OBJECT && doc.valid()) << "torn settings: " << text;
    }
    const std::string store = ReadAll(dir + "/kvstore.json");
    // The store is plain JSON on disk, so unlike the settings it is parsed without decoding.
    if (!store.empty() && store != oldStore) {
        const json98::Json doc = json98::Json::parse(store);
        EXPECT_TRUE(doc.type() == json98::JSON_OBJECT && doc.valid()) << "torn store: " << store;
    }
}

TEST(DesktopHost, TwoHostsOnOneFolderKilledAtRandomMomentsLeaveWholeFiles) {
    ptest::TempDir data;
    std::string oldSettings = R"({"bgm":false,"fx":true,"push":true,"version":1})";
    scramble::Scramble(scramble::kSaveSet, reinterpret_cast<const uint8_t*>(oldSettings.data()),
                       reinterpret_cast<uint8_t*>(oldSettings.data()), oldSettings.size());
    const std::string oldStore = "{\"city\":1}\n";
    // A fixed seed gives the same kill delays on each run of the test; the moment they hit within
    // a save still depends on the machine.
    std::mt19937 random(1227);
    for (int round = 0; round < 3; ++round) {
        // Both files are put back each round, since a host may have replaced them in the round
        // before and the check compares with these old contents.
        std::ofstream(data.file("setting.jenc"), std::ios::binary) << oldSettings;
        std::ofstream(data.file("kvstore.json"), std::ios::binary) << oldStore;
        const std::vector<std::string> args{"--data", data.path(), "--consent", "inside", "--frames", "600"};
        BackgroundHost a(args);
        BackgroundHost b(args);
        // The remainder is 0 to 1699, so each delay lies between 300 and 1999 ms.
        const int killA = 300 + static_cast<int>(random() % 1700);  // milliseconds
        const int killB = 300 + static_cast<int>(random() % 1700);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(killA, killB)));
        (killA < killB ? a : b).Kill();
        // Sleeps the rest of the longer delay. With 500 and 1200, a is killed after 500 ms and b
        // 700 ms later; equal delays kill b first and a at once after it.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::abs(killA - killB)));
        (killA < killB ? b : a).Kill();
        // Both hosts are reaped by now, so neither can change the files during the check.
        ExpectWholeFiles(data.path(), oldSettings, oldStore);
    }
}

// The gold of the progress file on disk, or -1 when it cannot be read.
int GoldOnDisk(const std::string& dir) {
    std::string text = ReadAll(dir + "/data.jenc");
    if (text.empty()) return -1;
    scramble::Unscramble(scramble::kSaveSet, reinterpret_cast<const uint8_t*>(text.data()),
                         reinterpret_cast<uint8_t*>(text.data()), text.size());
    const json98::Json doc = json98::Json::parse(text);
    // The amount is nested: the "ori" member inside "gold".
    return doc["gold"]["ori"].int_value(-1);
}

// The number after "gold " in the line.
int GoldOf(const std::string& line) {
    const size_t at = line.find("gold ");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 5);
}

TEST(DesktopHost, PlaysALevelThenWatchesARewardedVideoAndTheGoldOnDiskGrowsOnce) {
    ptest::TempDir data;
    const HostRun run =
        RunHost("--data " + data.path() + " --fast --levels 1 --videos 2 --frames 100000 --verbose");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(LinesStartingWith(run.output, "level 1: ").size(), 1u) << run.output;
    const std::vector<std::string> maps = LinesStartingWith(run.output, "map: ");
    const std::vector<std::string> videos = LinesStartingWith(run.output, "video ");
    ASSERT_EQ(maps.size(), 2u) << run.output;
    ASSERT_EQ(videos.size(), 2u) << run.output;
    // The last map line comes after the level and before the videos, so it already includes what
    // the level paid.
    const int before = GoldOf(maps.back());
    ASSERT_GE(before, 0) << maps.back();
    // The map video pays 200 gold; its button is gone until the next visit, so the second tap
    // plays nothing.
    EXPECT_EQ(GoldOf(videos[0]), before + 200) << run.output;
    // With 350 gold before, both video lines must read 550; a second payment would show 750 here.
    EXPECT_EQ(GoldOf(videos[1]), before + 200) << run.output;
    EXPECT_EQ(CountLines(run.output, "sdk: ads show \"rewarded\""), 1) << run.output;
    // Reads the saved progress itself, since the printed lines alone would not show that the
    // reward was written.
    EXPECT_EQ(GoldOnDisk(data.path()), before + 200);
    // Each service call is one line with --verbose.
    EXPECT_NE(run.output.find("sdk: analytics logEvent \"level_play\" level_name=play_0001\n"),
              std::string::npos)
        << run.output;
}

}  // namespace
