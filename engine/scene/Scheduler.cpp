#include "engine/scene/Scheduler.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace eng {

namespace {
// Seconds-waits compare with a little slack so that 0.1 s at 50 fps ends after exactly 5 frames.
constexpr double kTimeSlack = 1e-9;

bool isUnder(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
}  // namespace

Scheduler::~Scheduler() { clear(); }

bool Scheduler::step(Entry& e, long long frame, double now, Log& log) {
    Entry* const prev = current_;
    e.outer = prev;
    current_ = &e;
    e.handle.resume();
    current_ = prev;
    auto& p = e.handle.promise();
    if (e.dead || e.handle.done()) {
        if (p.failed) {
            std::string what = "unknown error";
            try {
                if (p.error) std::rethrow_exception(p.error);
            } catch (const std::exception& ex) {
                what = ex.what();
            } catch (...) {
            }
            log.write(frame, "Routine ended by an error: " + what);
        }
        e.handle.destroy();
        e.handle = {};
        return false;
    }
    e.beganFrame = frame;
    e.resumeAt = p.wait.nextFrame ? -1.0 : now + p.wait.seconds;
    return true;
}

void Scheduler::start(Component* owner, Routine r, long long frame, double now, Log& log) {
    Entry e{owner, r.release(), frame, -1.0};
    if (!e.handle) return;
    if (!step(e, frame, now, log)) return;
    (running_ ? pending_ : waiting_).push_back(e);
}

void Scheduler::run(long long frame, double now, Log& log) {
    running_ = true;
    // Routines that wait again, and routines started now, go behind those still waiting: the
    // order of resumption is the order in which the current waits began.
    const size_t n = waiting_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = waiting_[i];
        if (!e.handle || e.beganFrame >= frame) continue;
        if (e.resumeAt >= 0 && now + kTimeSlack < e.resumeAt) continue;
        Entry copy = e;
        e.handle = {};
        if (step(copy, frame, now, log)) pending_.push_back(copy);
    }
    std::erase_if(waiting_, [](const Entry& e) { return !e.handle; });
    waiting_.insert(waiting_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    running_ = false;
}

void Scheduler::killUnder(const GameObject* obj) {
    // Routines being stepped right now (the current one and those that started it) cannot be
    // destroyed from inside; they are marked and step() destroys them when they suspend.
    for (Entry* c = current_; c; c = c->outer)
        if (isUnder(&c->owner->gameObject(), obj)) c->dead = true;
    auto kill = [&](std::vector<Entry>& list) {
        for (auto& e : list) {
            if (!e.handle || !isUnder(&e.owner->gameObject(), obj)) continue;
            e.handle.destroy();
            e.handle = {};
        }
    };
    kill(waiting_);
    kill(pending_);
    if (!running_) std::erase_if(waiting_, [](const Entry& e) { return !e.handle; });
}

void Scheduler::clear() {
    for (Entry* c = current_; c; c = c->outer) c->dead = true;
    for (auto& e : waiting_)
        if (e.handle) e.handle.destroy();
    for (auto& e : pending_)
        if (e.handle) e.handle.destroy();
    waiting_.clear();
    pending_.clear();
}

}  // namespace eng
