// Small components that scene data binds to buttons and events (TapBinding, TimerBinding); no code
// calls them. Screens they name that do not exist are refused when the scene data loads.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

// Loads the screen "Min menu".
class backToMenu : public eng::ComponentOf<backToMenu> {
public:
    // Loads "Min menu".
    void OpenScene();
    static void fields(eng::FieldList<backToMenu>&) {}
};

// Shows and hides one object.
class canvasOpener : public eng::ComponentOf<canvasOpener> {
public:
    // The object shown and hidden.
    eng::GameObject* Canvas = nullptr;
    // Shows Canvas, when it is set.
    void OpenCanvas();
    // Hides Canvas, when it is set.
    void hideCanvas();
    static void fields(eng::FieldList<canvasOpener>& f) { f.add("Canvas", &canvasOpener::Canvas); }
};

// Ends the game, where the platform can.
class exitgame : public eng::ComponentOf<exitgame> {
public:
    // Writes "Exit"; quits after this frame (and its store commit) where the platform can quit,
    // and keeps running where it cannot (a browser page).
    void Exit();
    static void fields(eng::FieldList<exitgame>&) {}
};

// The menu's Quit button where the platform can quit; elsewhere (a browser page) the button is
// hidden from its first frame on. Its tap is bound in scene data to exitgame.Exit.
class QuitButton : public eng::ComponentOf<QuitButton> {
public:
    void awake() override;
    static void fields(eng::FieldList<QuitButton>&) {}
};

// Loads the screen "C_Level" + level.
class levelsSelection : public eng::ComponentOf<levelsSelection> {
public:
    // Number of the screen to load.
    int level = 0;
    // Loads "C_Level" followed by level in decimal.
    void OpenScene();
    static void fields(eng::FieldList<levelsSelection>& f);
};

// Loads the screen "M_level" + level.
class MlevelSelector : public eng::ComponentOf<MlevelSelector> {
public:
    // Number of the screen to load.
    int level = 0;
    // Loads "M_level" followed by level in decimal.
    void OpenScene();
    static void fields(eng::FieldList<MlevelSelector>& f);
};

// Shows and hides one panel.
class panelOpener : public eng::ComponentOf<panelOpener> {
public:
    // The panel shown and hidden.
    eng::GameObject* Panel = nullptr;
    // Shows Panel, when it is set.
    void OpenPanel();
    // Hides Panel, when it is set.
    void hidePanel();
    static void fields(eng::FieldList<panelOpener>& f) { f.add("Panel", &panelOpener::Panel); }
};

}  // namespace game
