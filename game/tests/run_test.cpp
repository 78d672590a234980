// The built game run as a player or a launcher runs it, with a fresh
// per-user directory each time: what it exits with, the one line it prints
// to standard error, and what it leaves in "config.sav", "config.sav.bad"
// and game.log when its start-up meets bad input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <Lumaq/lmqError.h>

#include "configBytes.h"
#include "lmqTest.h"

namespace fs = std::filesystem;
using gametest::Bytes;

namespace {

const fs::path kGame = GAME_BINARY;
const uid_t kOtherUser = 65534;  // "nobody": permissions bind it even when the tests run as root

struct Outcome {
    int code = -1;
    bool signalled = false;
    bool sceneRan = false;  // the scene was built, so the game was asked to quit
    std::string err;
};

// One start of the game in its own per-user directory. The game may be a
// copy beside altered assets; `env` values of nullopt are removed.
class Start {
public:
    fs::path home;
    fs::path game = kGame;
    std::map<std::string, std::optional<std::string>> env;
    bool asOtherUser = false;
    rlim_t fileSizeLimit = 0;  // bytes any file may grow to; 0: no limit

    Start() {
        char tmpl[] = "/tmp/gamerun.XXXXXX";
        home = mkdtemp(tmpl);
        headless();
    }
    // Headless video and audio that work, for a start after a failed one.
    void headless() {
        env = {{"XDG_DATA_HOME", home.string()},
               {"SDL_VIDEODRIVER", "dummy"},
               {"SDL_RENDER_DRIVER", "software"},
               {"SDL_AUDIODRIVER", "dummy"}};
    }
    ~Start() {
        std::error_code ec;
        if (!getenv("LMQ_TEST_KEEP")) fs::remove_all(home, ec);
    }
    fs::path dir() const { return home / "organization" / "base"; }
    fs::path file(const std::string& name) const { return dir() / name; }

    // A copy of the game and its assets whose asset `name` is changed by `alter`.
    void alterAsset(const std::string& name, const std::function<void(const fs::path&)>& alter) {
        const fs::path app = home / "app";
        fs::create_directories(app);
        fs::copy_file(kGame, app / kGame.filename());
        for (const auto& e : fs::directory_iterator(kGame.parent_path()))
            if (e.path().extension() == ".so") fs::create_symlink(e.path(), app / e.path().filename());
        fs::copy(kGame.parent_path() / "assets", app / "assets", fs::copy_options::recursive);
        alter(app / "assets" / name);
        game = app / kGame.filename();
    }

    // Runs the game until it ends. Once the scene is built the game is asked to
    // quit the way a closed window asks it (SIGTERM), so a run that should
    // have failed still ends.
    Outcome run() {
        // The game truncates its log; a stale one would look like a built scene.
        std::error_code ec;
        fs::remove(file("game.log"), ec);
        if (asOtherUser && geteuid() == 0) chownAll(home);
        const fs::path errPath = home / "stderr.txt";
        pid_t pid = fork();
        if (pid == 0) child(errPath);
        Outcome r;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        for (;;) {
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) break;
            if (!r.sceneRan && sceneBuilt()) {
                r.sceneRan = true;
                kill(pid, SIGTERM);
            }
            if (std::chrono::steady_clock::now() > deadline) kill(pid, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        r.signalled = WIFSIGNALED(status);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = lmqtest::readText(errPath.string());
        return r;
    }

    std::string log() const { return lmqtest::readText(file("game.log").string()); }
    Bytes bytes(const std::string& name) const {
        if (!fs::is_regular_file(file(name))) return Bytes();
        return lmqtest::readFile(file(name).string());
    }
    void put(const std::string& name, const Bytes& b) const { lmqtest::writeFile(file(name).string(), b); }

private:
    [[noreturn]] void child(const fs::path& errPath) {
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_WRONLY);
        if (err < 0 || null < 0) _exit(200);
        dup2(err, 2);
        dup2(null, 1);
        for (const auto& e : env) {
            if (e.second)
                setenv(e.first.c_str(), e.second->c_str(), 1);
            else
                unsetenv(e.first.c_str());
        }
        if (asOtherUser && geteuid() == 0 && (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0)) _exit(201);
        if (fileSizeLimit) {
            // a write past the limit then fails as on a full disk
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim = {fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(203);
        }
        execl(game.c_str(), game.c_str(), (char*)nullptr);
        _exit(202);
    }
    static void chownAll(const fs::path& root) {
        if (chown(root.c_str(), kOtherUser, kOtherUser) != 0) return;
        for (const auto& e : fs::recursive_directory_iterator(root)) lchown(e.path().c_str(), kOtherUser, kOtherUser);
    }
    // The recipe's frame is the last thing the scene loads.
    bool sceneBuilt() const {
        std::string l = log();
        size_t mask = l.find("Parsing tilemap \"map/scrollMask.lmq\"");
        return mask != std::string::npos && l.find("Tilemap parsed!", mask) != std::string::npos;
    }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The game's own lines on standard error (system libraries may add theirs).
std::vector<std::string> gameLines(const std::string& err) {
    std::vector<std::string> out;
    for (const std::string& l : lines(err))
        if (l.rfind("game: ", 0) == 0) out.push_back(l);
    return out;
}

std::string expectedLine(const Start& s, int code, bool hasLog) {
    std::string line = std::string("game: ") + lmqError_dict[code] + " (code " + std::to_string(code) + "); ";
    return line + (hasLog ? "see " + s.file("game.log").string() : std::string("no log could be opened"));
}

// A failed run: a non-zero code, named on the one standard-error line, and
// (when there is a log) reported in it by the call that failed.
void expectFailure(const Start& s, const Outcome& r, bool hasLog) {
    EXPECT_FALSE(r.signalled);
    EXPECT_FALSE(r.sceneRan);
    EXPECT_GT(r.code, 0);
    ASSERT_GE(r.code, 0);
    ASSERT_LE(r.code, LMQRV_MAX);
    std::vector<std::string> mine = gameLines(r.err);
    ASSERT_EQ(mine.size(), 1u) << r.err;
    EXPECT_EQ(mine[0], expectedLine(s, r.code, hasLog));
    if (hasLog)
        EXPECT_NE(s.log().find("Assert failed with code " + std::to_string(r.code) + " "), std::string::npos);
    else
        EXPECT_FALSE(fs::exists(s.file("game.log")));
}

// A run that reached the scene and quit cleanly: exit 0 and nothing printed.
void expectCleanQuit(const Outcome& r) {
    EXPECT_TRUE(r.sceneRan);
    EXPECT_FALSE(r.signalled);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(gameLines(r.err).empty()) << r.err;
}

// The code the window call failed with, from its own log line.
int windowCode(const std::string& log) {
    static const std::regex line(R"(\[[^\]]*lmq_initGame(Window|FullScreen) \(\d+\)\] - Assert failed with code (\d+))");
    int code = -1;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) code = std::stoi((*it)[2]);
    return code;
}

// A user who may not write a file cannot be faked for root by permission
// bits alone: such runs drop to another user.
void makeReadOnly(const fs::path& p) {
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

}  // namespace

// A log that cannot be written (a full disk, here a file size limit) fails
// the start wherever it stops, but never costs the player a configuration
// that reads well: it is neither kept aside nor rewritten.
TEST(GameRun, ALogThatCannotBeWrittenLeavesTheConfigurationAlone) {
    Start s;
    ASSERT_TRUE(s.run().sceneRan);
    const Bytes config = s.bytes("config.sav");
    ASSERT_FALSE(config.empty());
    for (rlim_t limit : {256, 640, 900, 1200, 1600, 2400, 3200}) {
        s.fileSizeLimit = limit;
        Outcome r = s.run();
        EXPECT_FALSE(r.signalled) << limit;
        if (!r.sceneRan) {
            EXPECT_GT(r.code, 0) << limit;
        }
        EXPECT_EQ(s.bytes("config.sav"), config) << limit;
        EXPECT_FALSE(fs::exists(s.file("config.sav.bad"))) << limit;
    }
}

TEST(GameRun, AFirstRunPlaysQuitsCleanlyAndPrintsNothing) {
    Start s;
    Outcome r = s.run();
    expectCleanQuit(r);
    EXPECT_EQ(s.bytes("config.sav"), gametest::firstRunBytes());
    EXPECT_FALSE(fs::exists(s.file("config.sav.bad")));
}

// ---- a window that cannot be opened -------------------------------------

struct WindowCase {
    const char* name;
    std::function<void(Start&)> setUp;
    gametest::Settings stored;  // config.sav before the start; empty: none
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class WindowFails : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowFails, ExitsWithTheWindowsCodeAndTheNextStartFallsBack) {
    const WindowCase& c = GetParam();
    Start s;
    if (!c.stored.empty()) s.put("config.sav", gametest::configBytes(c.stored));
    c.setUp(s);
    Outcome r = s.run();
    expectFailure(s, r, true);
    EXPECT_EQ(r.code, windowCode(s.log()));
    // The mark is added to the settings the start read, nothing else changes.
    gametest::Settings read = c.stored.empty() ? gametest::firstRunSettings() : c.stored;
    const int flags = read[0].second;
    const Bytes marked = gametest::configBytes(gametest::withValue(read, "flags", flags | 0x10000));
    EXPECT_EQ(s.bytes("config.sav"), marked);

    // With a display again, the next start uses the last-valid settings.
    s.headless();
    expectCleanQuit(s.run());
    EXPECT_NE(s.log().find("Initializing window to 640x480"), std::string::npos);
    EXPECT_EQ(s.bytes("config.sav"), marked);
}

INSTANTIATE_TEST_SUITE_P(
    Bad, WindowFails,
    ::testing::Values(
        WindowCase{"NoDisplay",
                   [](Start& s) {
                       s.env["SDL_VIDEODRIVER"] = std::nullopt;
                       s.env["DISPLAY"] = std::nullopt;
                       s.env["WAYLAND_DISPLAY"] = std::nullopt;
                   },
                   {}},
        WindowCase{"WidthZero", [](Start&) {}, gametest::withValue(gametest::firstRunSettings(), "width", 0)},
        WindowCase{"HeightHuge", [](Start&) {},
                   gametest::withValue(gametest::firstRunSettings(), "height", 1 << 30)}),
    [](const ::testing::TestParamInfo<WindowCase>& i) { return std::string(i.param.name); });

// ---- a damaged config.sav -----------------------------------------------

struct DamagedCase {
    const char* name;
    Bytes stored;
};

Bytes text(const std::string& t) { return Bytes(t.begin(), t.end()); }

Bytes cut(size_t n) {
    Bytes b = gametest::configBytes(gametest::withValue(gametest::firstRunSettings(), "width", 800));
    b.resize(n);
    return b;
}

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedConfig : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedConfig, IsKeptAsideAndTheGameStartsAsOnAFirstRun) {
    const DamagedCase& c = GetParam();
    Start s;
    s.put("config.sav", c.stored);
    s.put("config.sav.bad", Bytes{'o', 'l', 'd'});
    Outcome r = s.run();
    expectCleanQuit(r);
    EXPECT_EQ(s.bytes("config.sav.bad"), c.stored);
    EXPECT_EQ(s.bytes("config.sav"), gametest::firstRunBytes());
    EXPECT_NE(s.log().find("kept aside as config.sav.bad"), std::string::npos);

    // The next start reads the new file and keeps the damaged one as it was.
    expectCleanQuit(s.run());
    EXPECT_EQ(s.bytes("config.sav.bad"), c.stored);
    EXPECT_EQ(s.bytes("config.sav"), gametest::firstRunBytes());
    EXPECT_EQ(s.log().find("kept aside"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Bad, DamagedConfig,
    ::testing::Values(DamagedCase{"Garbage", text("[settings]\nwidth=800\nheight=600\n")}, DamagedCase{"Empty", {}},
                      DamagedCase{"CutInTheVersion", cut(9)},
                      // inside the "width" tuple's header
                      DamagedCase{"CutInAHeader", cut(13 + 10 + 8 + 3)},
                      // inside the value of "init", the last tuple
                      DamagedCase{"CutInTheLastValue", cut(gametest::firstRunBytes().size() - 2)},
                      DamagedCase{"InitWithoutSettings",
                                  gametest::configBytes({{"init", 1}})}),
    [](const ::testing::TestParamInfo<DamagedCase>& i) { return std::string(i.param.name); });

// ---- everything else ends the start with its code -------------------------

struct FailCase {
    const char* name;
    std::function<void(Start&)> setUp;
    bool hasLog;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class StartFails : public ::testing::TestWithParam<FailCase> {};

TEST_P(StartFails, WithItsCodeAndOneLineOnStandardError) {
    const FailCase& c = GetParam();
    Start s;
    c.setUp(s);
    Bytes before = s.bytes("config.sav");
    Outcome r = s.run();
    expectFailure(s, r, c.hasLog);
    EXPECT_FALSE(fs::is_regular_file(s.file("config.sav.bad")));
    if (!before.empty()) {
        EXPECT_EQ(s.bytes("config.sav"), before);
    }
    EXPECT_EQ(fs::is_directory(s.file("config.sav")), c.name == std::string("ConfigIsADirectory"));
}

void removeFile(const fs::path& p) { fs::remove(p); }
std::function<void(const fs::path&)> cutTo(size_t n) {
    return [n](const fs::path& p) { fs::resize_file(p, n); };
}
std::function<void(const fs::path&)> copyOf(const std::string& asset) {
    return [asset](const fs::path& p) {
        fs::copy_file(kGame.parent_path() / "assets" / asset, p, fs::copy_options::overwrite_existing);
    };
}
std::function<void(Start&)> asset(const std::string& name, std::function<void(const fs::path&)> alter) {
    return [name, alter](Start& s) { s.alterAsset(name, alter); };
}

INSTANTIATE_TEST_SUITE_P(
    Bad, StartFails,
    ::testing::Values(
        FailCase{"ConfigIsADirectory", [](Start& s) { fs::create_directories(s.file("config.sav")); }, true},
        FailCase{"ConfigIsReadOnly",
                 [](Start& s) {
                     s.put("config.sav", gametest::firstRunBytes());
                     makeReadOnly(s.file("config.sav"));
                     s.asOtherUser = true;
                 },
                 true},
        // The damaged file has nowhere to go, so it stays where it is.
        FailCase{"DamagedConfigCannotBeKeptAside",
                 [](Start& s) {
                     s.put("config.sav", text("not a configuration\n"));
                     fs::create_directories(s.file("config.sav.bad") / "taken");
                 },
                 true},
        FailCase{"UserDirectoryUnderAFile",
                 [](Start& s) {
                     lmqtest::writeText((s.home / "file").string(), "x");
                     s.env["XDG_DATA_HOME"] = (s.home / "file").string();
                 },
                 false},
        FailCase{"UserDirectoryReadOnly",
                 [](Start& s) {
                     fs::create_directories(s.dir());
                     makeReadOnly(s.dir());
                     s.asOtherUser = true;
                 },
                 false},
        FailCase{"AtlasMissing", asset("gfx/atlas.bmp", removeFile), true},
        FailCase{"AtlasCutInItsHeader", asset("gfx/atlas.bmp", cutTo(30)), true},
        FailCase{"AtlasOfTheWrongKind", asset("gfx/atlas.bmp", copyOf("mml/song.mml")), true},
        FailCase{"SongMissing", asset("mml/song.mml", removeFile), true},
        FailCase{"SongCutShort", asset("mml/song.mml", cutTo(60)), true},
        FailCase{"SongOfTheWrongKind", asset("mml/song.mml", copyOf("gfx/atlas.bmp")), true},
        FailCase{"ObjectFileMissing", asset("map/map_obj.lmq", removeFile), true},
        FailCase{"MapCutShort", asset("map/map_map.lmq", cutTo(50)), true},
        FailCase{"FrameOfTheWrongKind", asset("map/scrollMask.lmq", copyOf("mml/song.mml")), true},
        FailCase{"NoAudioDevice", [](Start& s) { s.env["SDL_AUDIODRIVER"] = "no-such-driver"; }, true}),
    [](const ::testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });
