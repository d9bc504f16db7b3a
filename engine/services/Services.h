// Outside services the game reaches through small interfaces of our own: two advertising services
// and the Android bridge for store links. A backend may put real ones in place; every backend can
// use the local ones (LocalServices.h), which answer on later frames and show our own ad card.
//
// Threads and timing: every call and every answer happens on the game thread. An answer never
// arrives inside the call that asked for it; services deliver answers in frame(), which the engine
// calls once per frame after input is folded and before any component runs. Handlers given to a
// service are kept by the service, so they must not point into a screen's objects: a screen may be
// gone by the time the answer comes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// An ad as advertising service A reports it: the zone it belongs to and its response id.
struct AdInfoA {
    std::string zoneId;
    std::string responseId;
};

// A failure reported by advertising service A.
struct AdErrorA {
    std::string message;
};

// Advertising service A: initialise, consent, debug mode, request and show interstitial and
// rewarded-video ads. Every handler is called at most once, on a later frame.
class AdServiceA {
public:
    using Text = std::function<void(const std::string&)>;
    using Info = std::function<void(const AdInfoA&)>;
    using Error = std::function<void(const AdErrorA&)>;
    virtual ~AdServiceA() = default;
    // Starts the service; `onSuccess` receives the ad network's name, `onFailure` the error's text.
    virtual void initialise(const std::string& appKey, Text onSuccess, Text onFailure) = 0;
    // Records the player's consent.
    virtual void setConsent(bool given) = 0;
    // Sets the service's own diagnostic level.
    virtual void setDebugMode(int level) = 0;
    // Asks for an interstitial of `zoneId`; the answer carries the response id to show later.
    virtual void requestInterstitial(const std::string& zoneId, Info onResponse, Error onError) = 0;
    // Shows the interstitial of a response (none: no response id at all).
    virtual void showInterstitial(const std::optional<std::string>& responseId, Info onOpened, Info onClosed,
                                  Error onShowError) = 0;
    // Asks for a rewarded video of `zoneId`.
    virtual void requestRewardedVideo(const std::string& zoneId, Info onResponse, Error onError) = 0;
    // Shows the rewarded video of a response; `onRewarded` comes when it was watched to the end.
    virtual void showRewardedVideo(const std::optional<std::string>& responseId, Info onOpened, Info onRewarded,
                                   Info onClosed, Error onShowError) = 0;
    // Delivers the answers due in this frame (called by the engine).
    virtual void frame() {}
};

class AdServiceB;

// A failure reported by advertising service B, for one placement.
struct AdErrorB {
    std::string placementId;
    std::string reason;
};

// A listener of advertising service B: two events, each a list of handlers. The service keeps
// every listener added to it alive for as long as it lives.
struct AdListenerB {
    std::vector<std::function<void(AdServiceB& sender, const AdErrorB&)>> onError;
    std::vector<std::function<void(AdServiceB& sender, const std::string& placementId)>> onInterstitialLoaded;
};

// Advertising service B: configure, prepare an interstitial, listeners, is-loaded, show.
class AdServiceB {
public:
    virtual ~AdServiceB() = default;
    // Sets the application id.
    virtual void configure(const std::string& appId) = 0;
    // Starts loading an interstitial for the placement; listeners hear how it went.
    virtual void prepareInterstitial(const std::string& placementId) = 0;
    // A new listener with no handlers.
    virtual std::shared_ptr<AdListenerB> createListener() { return std::make_shared<AdListenerB>(); }
    // Registers a listener; it is never removed.
    virtual void addListener(std::shared_ptr<AdListenerB> listener) = 0;
    // True when an ad for the placement is ready to show.
    virtual bool isLoaded(const std::string& placementId) const = 0;
    // Shows the placement's loaded ad.
    virtual void show(const std::string& placementId) = 0;
    // Delivers the events due in this frame (called by the engine).
    virtual void frame() {}
};

// The Android framework through the engine's bridge: an intent built step by step and started on
// the current activity. Every step reports failure instead of throwing; where there is no Android
// framework (desktop, web, headless) the first step already fails.
class AndroidBridge {
public:
    // An android.content.Intent object.
    class Intent {
    public:
        virtual ~Intent() = default;
        // setAction with the value of the Intent class's static field of this name ("ACTION_VIEW").
        virtual bool setAction(const std::string& actionField) = 0;
        // setData with android.net.Uri.parse(uri).
        virtual bool setData(const std::string& uri) = 0;
        // setPackage.
        virtual bool setPackage(const std::string& packageName) = 0;
    };
    virtual ~AndroidBridge() = default;
    // A new intent from the no-argument constructor; null when it cannot be made.
    virtual std::unique_ptr<Intent> newIntent() = 0;
    // startActivity on the current activity.
    virtual bool startActivity(Intent& intent) = 0;
};

// No Android framework: nothing can be made or started.
class NoAndroidBridge : public AndroidBridge {
public:
    std::unique_ptr<Intent> newIntent() override { return nullptr; }
    bool startActivity(Intent&) override { return false; }
};

// The services of one engine.
struct Services {
    std::unique_ptr<AdServiceA> adA;
    std::unique_ptr<AdServiceB> adB;
    std::unique_ptr<AndroidBridge> android;
    // Lets each service deliver what is due in this frame.
    void frame() {
        if (adA) adA->frame();
        if (adB) adB->frame();
    }
};

}  // namespace eng
