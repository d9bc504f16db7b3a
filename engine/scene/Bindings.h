// Operations bound in scene data: a component calls a named operation of another component, with
// an optional integer or text argument, when a tap ends on its object or after a delay.
//
//   {"type": "TapBinding", "fields": {"target": "PauseManager", "component": "PauseManager",
//                                     "operation": "PauseGame", "intArg": 0, "textArg": ""}}
//   {"type": "TimerBinding", "fields": {..., "delay": 2.5}}
//
// TapBinding fires in the frame in which the primary button (or first touch) is released over its
// object's collider, provided the press began over the same collider. TimerBinding fires once, in
// the first frame at which `delay` seconds of scaled time have passed since its first frame.
// Operations are the ones the target's type registered with TypeBuilder::op; a call whose target,
// component or operation is missing writes one log line when it fires and does nothing else.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace eng {

class Registry;

// What both bindings share: the call they make.
struct BoundCall {
    GameObject* target = nullptr;
    std::string component;
    std::string operation;
    int intArg = 0;
    std::string textArg;
};

// Calls the operation when a tap ends on this object.
class TapBinding : public ComponentOf<TapBinding>, public BoundCall {
public:
    void update() override;
    static void fields(FieldList<TapBinding>& f);

private:
    bool pressedHere_ = false;
};

// Calls the operation once, `delay` seconds after its first frame.
class TimerBinding : public ComponentOf<TimerBinding>, public BoundCall {
public:
    double delay = 0;
    void start() override;
    static void fields(FieldList<TimerBinding>& f);

private:
    Routine run();
};

// A target for bindings that only writes its text argument to the debug log ("write").
class DebugLog : public ComponentOf<DebugLog> {
public:
    void write(const std::string& text) { log(text); }
    static void fields(FieldList<DebugLog>&) {}
};

// The screen's music: the looping tune it plays (engine/audio/Music.h), asked for while the screen
// is built, so that a screen without one fades the music out and a screen with the tune already
// playing lets it play on.
//   {"type": "Music", "fields": {"tune": "music-menu"}}
class ScreenMusic : public ComponentOf<ScreenMusic> {
public:
    const AudioClip* tune = nullptr;
    void awake() override;
    static void fields(FieldList<ScreenMusic>& f) { f.add("tune", &ScreenMusic::tune); }
};

// Makes the call now; writes a log line and does nothing when the target cannot take it.
void invokeBoundCall(const Component& from, const BoundCall& call);
// Registers both binding types, DebugLog and ScreenMusic (as "Music").
void registerBindings(Registry& registry);

}  // namespace eng
