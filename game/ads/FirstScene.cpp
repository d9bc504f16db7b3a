#include "game/ads/FirstScene.h"

#include "engine/Engine.h"
#include "engine/services/Services.h"
#include "game/ads/AdLog.h"
#include "game/ads/AdSettings.h"

namespace game {

void FirstScene::start() {
    eng::SceneContext& e = engine();
    eng::AdServiceA& service = *e.services().adA;
    // The answers come after this screen may be gone: they only write to the log.
    service.initialise(
        e.setting(adsetting::appKeyA),
        [&e](const std::string& network) { adLog(e, network + " Initialized Successfully."); },
        [&e](const std::string& error) { adLog(e, error); });
    service.setConsent(true);
    service.setDebugMode(3);
    log("Ad service A: initialised first, before any ad is asked for");
}

void FirstScene::ChangeScenes(const std::string& sceneName) { engine().loadScreen(sceneName); }

}  // namespace game
