// Runs routines. See Routine.h for the rules the game relies on; the order of resumption is the order
// in which routines began their current wait, and a wait begun in frame F is never resumed before F+1.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Routine.h"

namespace eng {

class Component;
class GameObject;
class Log;

class Scheduler {
public:
    ~Scheduler();
    // Runs the first step now; keeps the routine if it waits.
    void start(Component* owner, Routine r, long long frame, double now, Log& log);
    // Resumes every routine that is due in this frame.
    void run(long long frame, double now, Log& log);
    // Ends the routines of components on `obj` and its descendants.
    void killUnder(const GameObject* obj);
    // Ends every routine (screen change, shutdown).
    void clear();
    size_t count() const { return waiting_.size() + pending_.size(); }

private:
    struct Entry {
        Component* owner;
        Routine::Handle handle;
        long long beganFrame;
        double resumeAt;  // < 0: next frame
        bool dead = false;  // killed while it was running; destroyed once it suspends
        Entry* outer = nullptr;  // while stepping: the entry whose step started this one
    };
    // Steps a routine; returns true when it waits again.
    bool step(Entry& e, long long frame, double now, Log& log);
    std::vector<Entry> waiting_;
    std::vector<Entry> pending_;  // began waiting during run(); appended after it
    bool running_ = false;
    Entry* current_ = nullptr;  // the routine being stepped, if any
};

}  // namespace eng
