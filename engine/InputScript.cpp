/*
 * Turns the text of an input script into input events, frame by frame. Parsing checks the whole
 * text once, keeping plain events in a map by frame and drags in a list sorted by start frame. For
 * a given frame the steps due are gathered, put in line order and turned into events, and only
 * then are their points resolved to pixels through the engine. Nothing stored changes after
 * parsing, so frames may be asked for in any order.
 */
#include "engine/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Error.h"
#include "engine/scene/SceneContext.h"
#include "engine/core/Format.h"

namespace eng {

namespace {

bool toNumber(const std::string& s, double& out) {
    // Decimal numbers only (no hexadecimal, "inf" or "nan"), the whole word read.
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // Refuses a word that strtod read only in part, such as "1-2", and one too large for a double,
    // such as "1e999", which comes back infinite.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Whitespace as the C locale has it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool toInteger(const std::string& s, long long& out, long long lo, long long hi) {
    // Twelve characters at most, so stoll cannot overflow and throw. A leading plus sign is
    // refused, and so is a lone minus.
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
        // The last line may lack its newline: find then gives npos, which is held to the text's
        // size, and start passes the end so the loop stops.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        auto fail = [&](const std::string& msg) {
            throw EngineError(fileName + ":" + std::to_string(lineNo) + ": " + msg);
        };
        // The cut falls at the first '#' anywhere in the line, even inside a word, so an object
        // name in a script cannot hold one.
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
        if (!toInteger(w[0], frame, 0, 1000000000)) fail("bad frame number " + quoteToken(w[0]));
        const std::string& cmd = w[1];
        // Index of the next unread word: point() moves it past what it read, and done() refuses
        // the line if words remain.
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
            if (at != w.size()) fail("unexpected " + quoteToken(w[at]));
        };
        auto& list = script.frames_;
        Step s;
        s.line = lineNo;
        if (cmd == "down" || cmd == "move" || cmd == "up") {
            s.kind = cmd == "down" ? InputEvent::PointerDown : cmd == "move" ? InputEvent::PointerMove : InputEvent::PointerUp;
            // Both ends are the same point, so the interpolation in emit gives that point whatever
            // t is.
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
            if (ph == phases.end()) fail("unknown touch phase " + quoteToken(w[3]));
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
            // The step is stored twice and resolves its point afresh each time, so a tap on @NAME
            // lets go where the object is in the second frame.
            list[frame + 1].push_back(s);
        } else if (cmd == "drag") {
            const ScriptPoint a = point();
            const ScriptPoint b = point();
            long long n = 0;
            if (at >= w.size() || !toInteger(w[at], n, 1, kMaxDragSteps))
                fail("expected drag P1 P2 N with N from 1 to " + std::to_string(kMaxDragSteps));
            ++at;
            done();
            s.from = a;
            s.to = b;
            script.drags_.push_back({frame, n, s});
                } else {
            fail("unknown command " + quoteToken(cmd));
        }
    }
    for (const auto& [frame, steps] : script.frames_) script.lastFrame_ = std::max(script.lastFrame_, frame);
    // The release counts too: a drag from frame 10 with 3 moves ends at frame 14.
    for (const Drag& d : script.drags_) script.lastFrame_ = std::max(script.lastFrame_, d.frame + d.steps + 1);
    // The binary search in eventsFor needs the drags ordered by start frame.
    std::stable_sort(script.drags_.begin(), script.drags_.end(), [](const Drag& x, const Drag& y) { return x.frame < y.frame; });
    return script;
}

std::size_t InputScript::storedEvents() const {
    std::size_t n = drags_.size();
    for (const auto& [frame, steps] : frames_) n += steps.size();
    return n;
}

void InputScript::eventsFor(SceneContext& engine, long long frame, std::vector<InputEvent>& out) const {
    // This frame's steps: the plain events, and one of each drag under way, in line order.
    std::vector<std::pair<const Step*, double>> due;
    // Kept beside due, index for index, because a drag's kind depends on the frame and is not in
    // its step.
    std::vector<InputEvent::Kind> kinds;
    if (auto it = frames_.find(frame); it != frames_.end())
        for (const Step& s : it->second) {
            due.emplace_back(&s, s.t);
            kinds.push_back(s.kind);
        }
    // A drag's release comes at most kMaxDragSteps + 1 frames after its start, so older drags are
    // passed over. For frame 5000 the search begins at 1999, where a drag of 3000 moves is just
    // letting go.
    auto first = std::lower_bound(drags_.begin(), drags_.end(), frame - kMaxDragSteps - 1,
                                  [](const Drag& d, long long f) { return d.frame < f; });
    for (auto d = first; d != drags_.end() && d->frame <= frame; ++d) {
        const long long k = frame - d->frame;
        if (k > d->steps + 1) continue;
        // A drag of 4 moves from frame 100 goes down at 100 with t 0, moves in 101 to 104 with t
        // 0.25 to 1, and goes up in 105 with t 1.
        const InputEvent::Kind kind = k == 0 ? InputEvent::PointerDown : k <= d->steps ? InputEvent::PointerMove : InputEvent::PointerUp;
        due.emplace_back(&d->step, k > d->steps ? 1.0 : static_cast<double>(k) / static_cast<double>(d->steps));
        kinds.push_back(kind);
    }
    // Indices are sorted rather than the entries so that due and kinds stay matched; this puts the
    // drags among the plain events by line.
    std::vector<size_t> order(due.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return due[x].first->line < due[y].first->line; });
    for (size_t i : order) emit(engine, frame, *due[i].first, kinds[i], due[i].second, out);
}

void InputScript::emit(SceneContext& engine, long long frame, const Step& s, InputEvent::Kind kind, double t,
                       std::vector<InputEvent>& out) const {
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
    InputEvent e;
    e.kind = kind;
    e.touchId = s.touchId;
    e.phase = s.phase;
    e.key = s.key;
    if (kind != InputEvent::KeyDown && kind != InputEvent::KeyUp) {
        Vec2 a, b;
        // A point that cannot be resolved drops this event alone; the events of later frames try
        // again.
        if (!resolve(s.from, a)) return;
        // At the start of a drag the end point is not looked up, so its object need not exist yet.
        if (t <= 0) b = a;
        else if (!resolve(s.to, b)) return;
        // The ends are looked up in the frame of the event, so the path follows moving objects.
        // From x 100 to x 300, t 0.25 gives 150.
        e.position = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    out.push_back(e);
}

}  // namespace eng
