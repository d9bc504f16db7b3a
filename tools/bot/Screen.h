// What the play bot and the monkey see of the game: the engine's public state, as the dump lists
// it (objects, their tags, names and positions, the field tables of their components, the shared
// statics), and how they answer: input script lines, fed to the engine as they come.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/InputScript.h"

namespace bot {

using eng::GameObject;
using eng::Json;
using eng::Vec3;

// Reads the screen: objects, component fields by name and the shared statics, as the dump does.
class Screen {
public:
    explicit Screen(eng::Engine& e) : e_(e) {}

    // The component of type `type` (its registered name) on `o`, or null.
    const eng::Component* component(const GameObject& o, const std::string& type) const;
    // A field of `c` by name as the dump writes it, or null.
    Json field(const eng::Component& c, const std::string& name) const;
    // A shared static by name as the dump writes it, or null.
    Json shared(const std::string& name) const;
    GameObject* named(const std::string& name) const { return e_.scene().findByName(name); }
    GameObject* tagged(const std::string& tag) const { return e_.scene().findWithTag(tag); }
    GameObject* byId(int id) const {
        for (GameObject* o : e_.scene().objects())
            if (o->id() == id) return o;
        return nullptr;
    }
    // On screen: active, and inside the camera's view.
    bool visible(const GameObject& o) const {
        if (!o.activeInHierarchy()) return false;
        const eng::Vec2 p = e_.worldToScreen(o.position());
        return p.x >= 0 && p.y >= 0 && p.x <= width_ && p.y <= height_;
    }
    void setSize(double w, double h) { width_ = w, height_ = h; }

private:
    eng::Engine& e_;
    double width_ = 1280, height_ = 720;
};

template <class T>
T as(const Json& j, T fallback) {
    if (j.is_null()) return fallback;
    try {
        return j.get<T>();
    } catch (...) {
        return fallback;
    }
}


// Input script lines given to the engine as they are made: the engine holds those not yet over
// (a new script is parsed only when a line is added), and every line is kept for the record.
class Feeder {
public:
    // A line whose last event falls in frame `last`.
    void add(long long last, const std::string& line) {
        pending_.emplace_back(last, line);
        record_ += line;
        record_ += '\n';
        changed_ = true;
    }
    // Hands the lines not yet over to the engine, before it plays its next frame.
    void apply(eng::Engine& e) {
        if (!changed_) return;
        const long long now = e.time().frame;
        std::vector<std::pair<long long, std::string>> keep;
        std::string text;
        for (auto& l : pending_)
            if (l.first >= now) {
                text += l.second + "\n";
                keep.push_back(std::move(l));
            }
        pending_ = std::move(keep);
        e.setInputScript(eng::InputScript::parse(text, "play_bot"));
        changed_ = false;
    }
    std::string& record() { return record_; }

private:
    std::vector<std::pair<long long, std::string>> pending_;
    std::string record_;
    bool changed_ = false;
};

}  // namespace bot
