// Local stand-ins for the two advertising services, usable by every backend. They answer through
// the same handlers as a real service, always on a later frame, and "show" puts a full-screen ad
// card of our own over the current screen, with a close control after a few seconds.
//
// Failures for tests, from settings.json (a list separated by commas, "" for none):
//   "localAdServiceA.failures", "localAdServiceB.failures":  init, nofill, show
//     init    service A: initialisation fails; service B: configuring did not take, so every
//             prepared ad fails
//     nofill  every request (A) or prepared interstitial (B) comes back with no ad
//     show    showing a ready ad fails
// Every failure comes back through the service's error handler or error event.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Error.h"
#include "engine/services/Services.h"

namespace eng {

class GameObject;
class SceneContext;

// Which failures a local service plays.
struct LocalFailures {
    bool init = false;
    bool nofill = false;
    bool show = false;
};

// Parses "init,nofill"; nullopt for an unknown word.
std::optional<LocalFailures> parseLocalFailures(const std::string& text);

// Things to do on a later frame, in the order they were asked for.
class AnswerQueue {
public:
    // Runs `fn` in frame now + `frames` (at least the next frame).
    void post(long long now, long long frames, std::function<void()> fn);
    // Runs everything due by `now`; what those calls post waits for a later frame.
    void deliver(long long now);
    bool empty() const { return items_.empty(); }

private:
    struct Item {
        long long due;
        std::function<void()> fn;
    };
    std::deque<Item> items_;
};

// The full-screen ad card both local services show: one at a time, above everything on screen,
// swallowing taps. Its close control appears after `closeAfter` real seconds (a pause does not
// stop it); a tap on it closes the card. A screen change takes the card with it, which counts as
// closed.
class AdCard {
public:
    struct Request {
        std::string title;
        std::string text;
        double closeAfter = 3;
        std::function<void()> onOpened;
        // The close control appears: the ad ran to its end.
        std::function<void()> onFinished;
        std::function<void()> onClosed;
    };
    explicit AdCard(SceneContext& engine) : engine_(engine) {}
    // True while a card is on screen.
    bool busy() const { return active_; }
    // Builds the card now and reports it opened.
    void open(Request request);
    // Counts time, shows the close control and takes the close tap; once per frame at most.
    void frame();

private:
    GameObject* find(int id) const;
    void finish();

    SceneContext& engine_;
    Request request_;
    bool active_ = false;
    bool finished_ = false;
    bool pressedOnClose_ = false;
    double shownFor_ = 0;
    int rootId_ = 0, closeId_ = 0, timerId_ = 0;
    long long lastFrame_ = -1;
};

// Advertising service A, locally.
class LocalAdServiceA : public AdServiceA {
public:
    LocalAdServiceA(SceneContext& engine, std::shared_ptr<AdCard> card, LocalFailures failures)
        : engine_(engine), card_(std::move(card)), failures_(failures) {}
    void initialise(const std::string& appKey, Text onSuccess, Text onFailure) override;
    void setConsent(bool given) override { consent_ = given; }
    void setDebugMode(int level) override { debugLevel_ = level; }
    void requestInterstitial(const std::string& zoneId, Info onResponse, Error onError) override;
    void showInterstitial(const std::optional<std::string>& responseId, Info onOpened, Info onClosed,
                          Error onShowError) override;
    void requestRewardedVideo(const std::string& zoneId, Info onResponse, Error onError) override;
    void showRewardedVideo(const std::optional<std::string>& responseId, Info onOpened, Info onRewarded,
                           Info onClosed, Error onShowError) override;
    void frame() override;

    // The network name the success handler receives.
    static constexpr const char* networkName = "Tavernola house ads";

private:
    enum class Kind { interstitial, rewarded };
    struct Response {
        std::string zoneId;
        Kind kind;
        bool shown = false;
    };
    void request(Kind kind, const std::string& zoneId, Info onResponse, Error onError);
    void show(Kind kind, const std::optional<std::string>& responseId, Info onOpened, Info onRewarded,
              Info onClosed, Error onShowError);
    long long now() const;

    SceneContext& engine_;
    std::shared_ptr<AdCard> card_;
    LocalFailures failures_;
    AnswerQueue queue_;
    std::map<std::string, Response> responses_;
    int lastResponse_ = 0;
    bool consent_ = false;
    int debugLevel_ = 0;
};

// Advertising service B, locally.
class LocalAdServiceB : public AdServiceB {
public:
    LocalAdServiceB(SceneContext& engine, std::shared_ptr<AdCard> card, LocalFailures failures)
        : engine_(engine), card_(std::move(card)), failures_(failures) {}
    void configure(const std::string& appId) override { appId_ = appId; }
    void prepareInterstitial(const std::string& placementId) override;
    void addListener(std::shared_ptr<AdListenerB> listener) override;
    bool isLoaded(const std::string& placementId) const override { return loaded_.count(placementId) > 0; }
    void show(const std::string& placementId) override;
    void frame() override;
    // How many listeners the service holds.
    size_t listenerCount() const { return listeners_.size(); }

private:
    void raiseError(const std::string& placementId, const std::string& reason);
    void raiseLoaded(const std::string& placementId);
    long long now() const;

    SceneContext& engine_;
    std::shared_ptr<AdCard> card_;
    LocalFailures failures_;
    AnswerQueue queue_;
    std::string appId_;
    std::vector<std::shared_ptr<AdListenerB>> listeners_;
    std::set<std::string> loaded_;
};

// Both local advertising services (sharing one ad card) and no Android framework. Reads the
// failure settings; throws EngineError naming `settingsFile` when one is wrong.
Services makeLocalServices(SceneContext& engine, const std::string& settingsFile);

}  // namespace eng
