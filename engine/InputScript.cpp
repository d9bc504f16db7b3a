#include "engine/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Engine.h"

namespace eng {

namespace {

bool toNumber(const std::string& s, double& out) {
    // Decimal numbers only (no hexadecimal, "inf" or "nan"), the whole word read.
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Whitespace as the C locale has it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool toInteger(const std::string& s, long long& out, long long lo, long long hi) {
    if (s.empty() || s.size() > 12) return false;
    size_t i = 0;
    if (s[0] == '-') i = 1;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    out = std::stoll(s);
    return out >= lo && out <= hi;
}

}  // namespace

InputScript InputScript::parse(const std::string& text, const std::string& fileName) {
    InputScript script;
    int lineNo = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        auto fail = [&](const std::string& msg) {
            throw EngineError(fileName + ":" + std::to_string(lineNo) + ": " + msg);
        };
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::vector<std::string> w;
        for (size_t i = 0; i < line.size();) {
            while (i < line.size() && isSpace(line[i])) ++i;
            const size_t from = i;
            while (i < line.size() && !isSpace(line[i])) ++i;
            if (i > from) w.push_back(line.substr(from, i - from));
        }
        if (w.empty()) continue;
        if (w.size() < 2) fail("expected FRAME COMMAND ARGS");
        long long frame = 0;
        if (!toInteger(w[0], frame, 0, 1000000000)) fail("bad frame number \"" + w[0] + "\"");
        const std::string& cmd = w[1];
        size_t at = 2;
        auto point = [&]() {
            ScriptPoint p;
            if (at >= w.size()) fail("missing point");
            if (w[at][0] == '@') {
                p.kind = ScriptPoint::Named;
                p.name = w[at].substr(1);
                if (p.name.empty()) fail("empty object name after @");
                ++at;
                return p;
            }
            if (w[at] == "w") {
                p.kind = ScriptPoint::World;
                ++at;
            }
            if (at + 2 > w.size() || !toNumber(w[at], p.x) || !toNumber(w[at + 1], p.y)) fail("expected a point: X Y, w X Y or @NAME");
            at += 2;
            return p;
        };
        auto done = [&]() {
            if (at != w.size()) fail("unexpected \"" + w[at] + "\"");
        };
        auto& list = script.frames_;
        Step s;
        if (cmd == "down" || cmd == "move" || cmd == "up") {
            s.kind = cmd == "down" ? InputEvent::PointerDown : cmd == "move" ? InputEvent::PointerMove : InputEvent::PointerUp;
            s.from = s.to = point();
            done();
            list[frame].push_back(s);
        } else if (cmd == "touch") {
            long long id = 0;
            if (w.size() < 4 || !toInteger(w[2], id, 0, 1000)) fail("expected touch ID PHASE P");
            static const std::map<std::string, TouchPhase> phases = {{"began", TouchPhase::Began},
                                                                     {"moved", TouchPhase::Moved},
                                                                     {"stationary", TouchPhase::Stationary},
                                                                     {"ended", TouchPhase::Ended},
                                                                     {"canceled", TouchPhase::Canceled}};
            auto ph = phases.find(w[3]);
            if (ph == phases.end()) fail("unknown touch phase \"" + w[3] + "\"");
            at = 4;
            s.kind = InputEvent::TouchEvent;
            s.touchId = static_cast<int>(id);
            s.phase = ph->second;
            s.from = s.to = point();
            done();
            list[frame].push_back(s);
        } else if (cmd == "key") {
            if (w.size() != 4 || (w[3] != "down" && w[3] != "up")) fail("expected key NAME down|up");
            s.kind = w[3] == "down" ? InputEvent::KeyDown : InputEvent::KeyUp;
            s.key = w[2];
            list[frame].push_back(s);
        } else if (cmd == "tap") {
            s.from = s.to = point();
            done();
            s.kind = InputEvent::PointerDown;
            list[frame].push_back(s);
            s.kind = InputEvent::PointerUp;
            list[frame + 1].push_back(s);
        } else if (cmd == "drag") {
            const ScriptPoint a = point();
            const ScriptPoint b = point();
            long long n = 0;
            if (at >= w.size() || !toInteger(w[at], n, 1, 100000)) fail("expected drag P1 P2 N with N >= 1");
            ++at;
            done();
            s.from = a;
            s.to = b;
            s.kind = InputEvent::PointerDown;
            s.t = 0;
            list[frame].push_back(s);
            for (long long i = 1; i <= n; ++i) {
                s.kind = InputEvent::PointerMove;
                s.t = static_cast<double>(i) / static_cast<double>(n);
                list[frame + i].push_back(s);
            }
            s.kind = InputEvent::PointerUp;
            s.t = 1;
            list[frame + n + 1].push_back(s);
        } else {
            fail("unknown command \"" + cmd + "\"");
        }
    }
    return script;
}

void InputScript::eventsFor(Engine& engine, long long frame, std::vector<InputEvent>& out) const {
    auto it = frames_.find(frame);
    if (it == frames_.end()) return;
    auto resolve = [&](const ScriptPoint& p, Vec2& px) {
        switch (p.kind) {
            case ScriptPoint::Pixels:
                px = {p.x, p.y};
                return true;
            case ScriptPoint::World:
                px = engine.worldToScreen({p.x, p.y, 0});
                return true;
            case ScriptPoint::Named: {
                const GameObject* o = engine.scene().findByName(p.name);
                if (!o) {
                    engine.log().write(frame, "Input: no active object named " + p.name);
                    return false;
                }
                px = engine.worldToScreen(o->position());
                return true;
            }
        }
        return false;
    };
    for (const Step& s : it->second) {
        InputEvent e;
        e.kind = s.kind;
        e.touchId = s.touchId;
        e.phase = s.phase;
        e.key = s.key;
        if (s.kind != InputEvent::KeyDown && s.kind != InputEvent::KeyUp) {
            Vec2 a, b;
            if (!resolve(s.from, a)) continue;
            if (s.t <= 0) b = a;
            else if (!resolve(s.to, b)) continue;
            e.position = {a.x + (b.x - a.x) * s.t, a.y + (b.y - a.y) * s.t};
        }
        out.push_back(e);
    }
}

}  // namespace eng
