#include "app/Runner.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "engine/core/Format.h"
#include "engine/scene/Bindings.h"
#include "engine/scene/ContentLoader.h"
#ifndef TAVERNOLA_NO_GAME
#include "game/Game.h"
#endif

namespace app {

namespace {

const char* kUsage =
    "usage: tavernola [--headless] [options]\n"
    "  --headless          no window, no sound device, fixed frame time\n"
    "  --screen NAME       first screen instead of the start-up screen\n"
    "  --content DIR       folder of scene files, templates and settings\n"
    "  --seed N            random seed (default 1)\n"
    "  --dt S              frame time in headless, seconds (default 0.02)\n"
    "  --frames N          stop after N frames (headless default 3000)\n"
    "  --size WxH          screen size in pixels (default 1280x720)\n"
    "  --prefs FILE        the preference store file (headless default: a new empty store)\n"
    "  --pref KEY=INT      set an integer preference before the first screen\n"
    "  --pref-text KEY=TEXT  set a text preference before the first screen\n"
    "  --input FILE        scripted input\n"
    "  --log FILE          every debug log line as FRAME<TAB>TEXT\n"
    "  --dump FILE         the live scene as JSON at the end\n"
    "  --screenshot FILE   the last drawn frame as PNG (window builds)\n"
    "  --help, --version\n";

bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty() || s.size() > 20) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno == ERANGE || *end) return false;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseReal(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

std::string defaultPrefsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : home && *home ? std::string(home) + "/.local/share" : ".";
    return base + "/tavernola/prefs.txt";
}

bool isDir(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

}  // namespace

DataDirs findDataDirs() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    DataDirs d;
    d.content = TAVERNOLA_DEFAULT_CONTENT;
    d.assets = d.content + "/../assets";
    if (ec) return d;
    const std::filesystem::path here = exe.parent_path();
    for (const std::filesystem::path& dir : {here / "data", here.parent_path() / "share" / "tavernola"}) {
        if (!isDir(dir)) continue;
        if (isDir(dir / "content")) d.content = (dir / "content").string();
        d.assets = dir.string();
        break;
    }
    return d;
}

std::optional<Options> parseArgs(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        auto bad = [&](const std::string& message) {
            error = message;
            return std::nullopt;
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--screen") {
            if (!value(o.screen)) return std::nullopt;
            if (o.screen.empty()) return bad("--screen needs a screen name");
        } else if (a == "--content") {
            if (!value(o.content)) return std::nullopt;
        } else if (a == "--seed") {
            long long n;
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, 0, 9223372036854775807LL, n)) return bad("--seed expects a whole number, got \"" + v + "\"");
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            if (!parseReal(v, o.dt) || o.dt <= 0 || o.dt > 1)
                return bad("--dt expects seconds above 0 and at most 1, got \"" + v + "\"");
        } else if (a == "--frames") {
            long long n;
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, 0, 1000000000, n)) return bad("--frames expects a count from 0, got \"" + v + "\"");
            o.frames = n;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            const auto x = v.find('x');
            long long w, h;
            if (x == std::string::npos || !parseInt(v.substr(0, x), 16, 16384, w) || !parseInt(v.substr(x + 1), 16, 16384, h))
                return bad("--size expects WxH in pixels (16 to 16384), got \"" + v + "\"");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--prefs") {
            if (!value(o.prefsFile)) return std::nullopt;
            if (o.prefsFile.empty()) return bad("--prefs needs a file");
        } else if (a == "--pref" || a == "--pref-text") {
            if (!value(v)) return std::nullopt;
            const auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return bad(a + " expects KEY=VALUE, got \"" + v + "\"");
            const std::string key = v.substr(0, eq), val = v.substr(eq + 1);
            if (a == "--pref") {
                long long n;
                if (!parseInt(val, -2147483648LL, 2147483647LL, n))
                    return bad("--pref expects KEY=INT (32-bit), got \"" + v + "\"");
                o.intPrefs.emplace_back(key, static_cast<int>(n));
            } else {
                o.textPrefs.emplace_back(key, val);
            }
        } else if (a == "--input") {
            if (!value(o.inputFile)) return std::nullopt;
        } else if (a == "--log") {
            if (!value(o.logFile)) return std::nullopt;
        } else if (a == "--dump") {
            if (!value(o.dumpFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return std::nullopt;
        } else {
            error = "unknown argument \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

Session::Session(const Options& options, std::function<void(eng::Registry&)> registerTypes, eng::Platform* platform)
    : options_(options) {
    registry_ = std::make_unique<eng::Registry>();
    eng::registerBindings(*registry_);
    if (registerTypes) registerTypes(*registry_);
#ifndef TAVERNOLA_NO_GAME
    else game::registerGame(*registry_);
#endif
    // Shared statics start from their first values in every run, also several runs in one process.
    registry_->resetForNewRun();

    if (platform) {
        platform_ = platform;
    } else {
        headless_ = std::make_unique<eng::HeadlessPlatform>(options_.dt, eng::Vec2{double(options_.width), double(options_.height)});
        platform_ = headless_.get();
    }
    const std::string content = options_.content.empty() ? findDataDirs().content : options_.content;
    engine_ = std::make_unique<eng::Engine>(*platform_, *registry_, content);
    engine_->random().reseed(options_.seed);
    engine_->log().keep(true);

    if (headless_ && !options_.inputFile.empty()) headless_->setScript(eng::InputScript::parse(eng::readFile(options_.inputFile), options_.inputFile));

    std::string prefsPath = options_.prefsFile;
    if (prefsPath.empty() && !options_.headless) {
        prefsPath = defaultPrefsPath();
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(prefsPath).parent_path(), ec);
    }
    if (!prefsPath.empty()) {
        eng::PrefStatus st;
        engine_->setPrefs(eng::PrefStore::open(prefsPath, &st));
        if (!st.message.empty()) {
            engine_->log().write(0, "Preferences: " + st.message);
            std::cerr << "tavernola: " << prefsPath << ": " << st.message << '\n';
        }
    }
    for (const auto& [k, v] : options_.intPrefs) engine_->prefs().setInt(k, v);
    for (const auto& [k, v] : options_.textPrefs) engine_->prefs().setString(k, v);

    std::string screen = options_.screen.empty() ? engine_->setting("startScreen") : options_.screen;
    if (screen.empty()) throw eng::EngineError(content + "/settings.json: no startScreen");
    engine_->loadScreenNow(screen);
}

Session::~Session() = default;

void Session::run(long long n) {
    for (long long i = 0; i < n && !(headless_ && headless_->quitRequested); ++i) engine_->step();
}

std::string Session::logText() const {
    std::string out;
    for (const auto& l : engine_->log().lines()) {
        out += std::to_string(l.frame);
        out += '\t';
        out += l.text;
        out += '\n';
    }
    return out;
}

namespace {
eng::Json objectJson(const eng::Engine& engine, const eng::GameObject& o) {
    using eng::writeField;
    eng::Json j;
    j["id"] = o.id();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["parent"] = o.parent() ? eng::Json(o.parent()->id()) : eng::Json(nullptr);
    j["position"] = writeField(o.position());
    j["localPosition"] = writeField(o.localPosition());
    j["euler"] = writeField(o.euler());
    j["localScale"] = writeField(o.localScale());
    if (const auto* r = o.renderer()) {
        j["renderer"] = {{"visible", r->visible},
                         {"color", writeField(r->material.color)},
                         {"texture", writeField(r->material.texture)},
                         {"textureOffset", eng::Json::array({writeField(r->material.textureOffset.x), writeField(r->material.textureOffset.y)})},
                         {"material", r->material.name}};
    }
    if (const auto* t = o.text()) j["text"] = t->text;
    if (const auto* c = o.collider()) j["collider"] = {{"enabled", c->enabled}};
    if (const auto* a = o.audio()) j["audio"] = {{"clip", writeField(a->clip)}, {"playing", a->playing}};
    eng::Json comps = eng::Json::array();
    for (const auto& c : o.components()) {
        const eng::ComponentType* t = const_cast<eng::Engine&>(engine).registry().typeOf(*c);
        eng::Json cj;
        cj["type"] = t ? t->name : "?";
        cj["enabled"] = c->enabled();
        eng::Json fields = eng::Json::object();
        if (t)
            for (const auto& f : t->fields) fields[f.name] = f.dump(*c);
        cj["fields"] = std::move(fields);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    return j;
}
}  // namespace

std::string Session::dump() {
    eng::Engine& e = *engine_;
    eng::Json d;
    d["frame"] = e.time().frame;
    d["screen"] = e.currentScreen();
    d["time"] = eng::writeField(e.time().time);
    d["timeScale"] = eng::writeField(e.time().timeScale);
    d["masterVolume"] = eng::writeField(e.masterVolume);
    eng::Json objs = eng::Json::array();
    for (const eng::GameObject* o : e.scene().objects()) objs.push_back(objectJson(e, *o));
    d["objects"] = std::move(objs);
    eng::Json statics = eng::Json::object();
    for (const auto& [name, read] : registry_->statics()) statics[name] = read();
    d["statics"] = std::move(statics);
    eng::Json prefs = eng::Json::object();
    for (const auto& [k, v] : e.prefs().entries()) {
        if (std::holds_alternative<int>(v)) prefs[k] = std::get<int>(v);
        else prefs[k] = std::get<std::string>(v);
    }
    d["prefs"] = std::move(prefs);
    return d.dump(1) + "\n";
}

namespace {
bool writeText(const std::string& path, const std::string& text, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot be written";
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}
}  // namespace

int runMain(const std::vector<std::string>& args, std::function<void(eng::Registry&)> registerTypes) {
    std::string error;
    auto parsed = parseArgs(args, error);
    if (!parsed) {
        std::cerr << "tavernola: " << error << '\n';
        return 2;
    }
    Options o = *parsed;
    if (o.help) {
        std::cout << kUsage;
        return 0;
    }
    if (o.version) {
        std::cout << "tavernola " << TAVERNOLA_VERSION << '\n';
        return 0;
    }
#ifdef TAVERNOLA_WINDOW
    if (!o.headless) return runWindow(o, registerTypes);
#endif
    // A build without a window plays headless and shows the log on stdout.
    const bool play = !o.headless;
    if (!o.screenshotFile.empty()) {
        std::cerr << "tavernola: --screenshot needs a window (a build with TAVERNOLA_WINDOW, without --headless)\n";
        return 2;
    }
    std::FILE* logFile = nullptr;
    try {
        if (!o.logFile.empty()) {
            logFile = std::fopen(o.logFile.c_str(), "wb");
            if (!logFile) throw eng::EngineError(o.logFile + ": cannot be written");
        }
        Session s(o, registerTypes);
        // Echo as we go: a run that ends badly still leaves its log behind.
        std::FILE* echo = logFile ? logFile : play ? stdout : nullptr;
        if (echo)
            for (const auto& l : s.engine().log().lines()) std::fprintf(echo, "%lld\t%s\n", l.frame, l.text.c_str());
        s.engine().log().echoTo(echo);
        const long long frames = o.frames >= 0 ? o.frames : 3000;
        s.run(frames);
        s.engine().log().echoTo(nullptr);
        if (logFile) {
            std::fclose(logFile);
            logFile = nullptr;
        }
        if (!o.dumpFile.empty() && !writeText(o.dumpFile, s.dump(), error)) throw eng::EngineError(error);
    } catch (const eng::EngineError& e) {
        if (logFile) std::fclose(logFile);
        std::cerr << "tavernola: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        // Not the user's doing: a fault of the game itself.
        if (logFile) std::fclose(logFile);
        std::cerr << "tavernola: internal error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace app
