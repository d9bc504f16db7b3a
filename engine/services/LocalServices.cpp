/*
 * Answers ad requests inside the game itself, with no network call in this code. Both services put
 * their answers in a queue and hand them out some frames later, so a caller's callback does not
 * run inside the call that asked. A show that passes its checks opens the one card both services
 * share, which is built from ordinary scene objects and closed by a tap once its countdown ends.
 * Each service's frame() must be called every frame: it moves the card on first, then delivers the
 * answers now due. Failures can be forced through settings, read once when the services are made.
 */
#include "engine/services/LocalServices.h"

#include <algorithm>

#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/scene/SceneContext.h"

namespace eng {

namespace {

// Frames until an answer comes: long enough that a tap right after the screen starts is early.
constexpr long long kInitFrames = 5;
constexpr long long kLoadFrames = 10;
constexpr long long kShowFrames = 1;
// Real seconds until the close control appears.
constexpr double kInterstitialSeconds = 3;
constexpr double kVideoSeconds = 5;
// The card sits just in front of the camera plane, above everything a screen holds.
constexpr double kCardDepth = 1;

const char* kTestSwitch = " (switched on for tests)";

}  // namespace

// Empty text gives no failures at all. Words must match exactly: "init, show" is refused because
// its second word starts with a space, and "init,,show" because of the empty word in the middle.
std::optional<LocalFailures> parseLocalFailures(const std::string& text) {
    LocalFailures f;
    // Words between commas, as getline would give them (a trailing comma adds no empty word).
    for (size_t start = 0; start < text.size();) {
        // Without a further comma find() gives npos, which min() cuts to the text's length; start
        // then passes the end and the loop stops.
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (word == "init") f.init = true;
        else if (word == "nofill") f.nofill = true;
        else if (word == "show") f.show = true;
        else return std::nullopt;
    }
    return f;
}

// The answer is at least one frame away even when frames is 0 or less: posted in frame 100, a
// count of 10 is due in 110 and a count of 0 in 101.
void AnswerQueue::post(long long now, long long frames, std::function<void()> fn) {
    items_.push_back({now + std::max(1LL, frames), std::move(fn)});
}

// Answers that are due run in the order they were posted, whatever their due frames. One whose
// exact frame was skipped still runs at the next call, since the test is due <= now.
void AnswerQueue::deliver(long long now) {
    // Only what was queued before this call: an answer that asks for more waits for a later frame.
    const size_t n = items_.size();
    std::deque<Item> keep;
    std::vector<std::function<void()>> due;
    for (size_t i = 0; i < n; ++i) {
        Item it = std::move(items_.front());
        items_.pop_front();
        if (it.due <= now) due.push_back(std::move(it.fn));
        else keep.push_back(std::move(it));
    }
    for (auto& rest : items_) keep.push_back(std::move(rest));
    // The queue is complete again before the first callback runs, so a callback may call post()
    // without upsetting a loop over items_.
    items_ = std::move(keep);
    for (auto& fn : due) fn();
}

// The card keeps ids instead of pointers because a screen change can delete its objects between
// frames. An object waiting to be destroyed already counts as gone.
GameObject* AdCard::find(int id) const {
    for (GameObject* o : engine_.scene().objects())
        if (o->id() == id && !o->destroyPending()) return o;
    return nullptr;
}

// Callers must check busy() first. Opening over a card still on screen would overwrite request_
// and the ids, and the first card's onClosed would never run.
void AdCard::open(Request request) {
    request_ = std::move(request);
    Scene& scene = engine_.scene();
    // The card covers the whole view, whatever the camera shows on this screen.
    const View view = viewOf(scene, engine_.screenSize());
    const Vec3 c = view.center;
    const double halfH = view.halfExtent.y, halfW = view.halfExtent.x;

    GameObject& root = scene.createObject("AdCard");
    root.setLocalPosition({c.x, c.y, c.z + kCardDepth});
    auto child = [&](const std::string& name, Vec3 at) -> GameObject& {
        GameObject& o = scene.createObject(name);
        o.setParent(&root, false);
        o.setLocalPosition(at);
        return o;
    };
    GameObject& back = child("AdCardBackground", {0, 0, 0});
    back.setLocalScale({2 * halfW, 2 * halfH, 1});
    Renderer& br = back.addRenderer();
    br.material.color = {0.231, 0.165, 0.125, 0.97};  // ink
    // Ray casts return the nearest hit, so a ray through the card meets this collider, or the
    // close control slightly in front of it, before anything farther back.
    back.addCollider().size = {1, 1, 0.01};

    GameObject& band = child("AdCardBand", {0, 0.4, -0.01});
    band.setLocalScale({2 * halfW, 2.6, 1});
    band.addRenderer().material.color = {0.165, 0.616, 0.561, 1};  // teal

    TextMesh& title = child("AdCardTitle", {0, 1.0, -0.02}).addText();
    title.text = request_.title;
    title.size = 0.9;
    title.color = {1, 0.957, 0.878, 1};  // cream
    TextMesh& body = child("AdCardText", {0, -0.2, -0.02}).addText();
    body.text = request_.text;
    body.size = 0.35;
    body.color = {1, 0.957, 0.878, 1};

    GameObject& timer = child("AdCardTimer", {halfW - 1.3, halfH - 0.6, -0.02});
    timer.addText().size = 0.3;
    timer.text()->color = {1, 1, 1, 0.8};

    // Same place as the timer text: frame() hides one when it shows the other.
    GameObject& close = child("AdCardClose", {halfW - 1.3, halfH - 0.6, -0.03});
    close.setLocalScale({2, 0.8, 1});
    close.addRenderer().material.color = {1, 0.957, 0.878, 1};
    close.addCollider().size = {1, 1, 0.01};
    GameObject& label = scene.createObject("AdCardCloseLabel");
    label.setParent(&close, false);
    label.setLocalPosition({0, 0, -0.01});
    // Undoes the parent's scale so the text is not stretched: 2 * 0.5 = 1 and 0.8 * 1.25 = 1.
    label.setLocalScale({0.5, 1.25, 1});
    TextMesh& lt = label.addText();
    lt.text = "Close  X";
    lt.size = 0.35;
    lt.color = {0.231, 0.165, 0.125, 1};
    // Ray casts skip inactive objects, so the card cannot be tapped away before frame() turns this
    // on.
    close.setActive(false);
    scene.collidersChanged();

    rootId_ = root.id();
    closeId_ = close.id();
    timerId_ = timer.id();
    active_ = true;
    finished_ = false;
    pressedOnClose_ = false;
    shownFor_ = 0;
    timer.text()->text = "Close in " + std::to_string(static_cast<int>(std::ceil(request_.closeAfter)));
    // Count from the next frame on, even if this one has already been counted.
    lastFrame_ = engine_.time().frame;
    // Called last, so the callback finds the card fully set up and marked active.
    if (request_.onOpened) request_.onOpened();
}

// The state is reset before onClosed runs, so a callback that opens another card does not have its
// new request wiped.
void AdCard::finish() {
    active_ = false;
    Request done = std::move(request_);
    request_ = {};
    if (done.onClosed) done.onClosed();
}

// Both services call this each frame; the frame number check makes the second call do nothing,
// otherwise the countdown would run at double speed.
void AdCard::frame() {
    const long long f = engine_.time().frame;
    if (f == lastFrame_) return;
    lastFrame_ = f;
    if (!active_) return;
    GameObject* root = find(rootId_);
    GameObject* close = find(closeId_);
    if (!root || !close) {
        // The screen changed under the card: it is gone, so the ad is over.
        finish();
        return;
    }
    // Unscaled time keeps the countdown running while the game's time scale is 0.
    shownFor_ += engine_.time().unscaledFrameTime;
    if (!finished_) {
        // The slack covers rounding in the summed frame times, which could otherwise delay the end
        // by a frame.
        if (shownFor_ + 1e-9 >= request_.closeAfter) {
            finished_ = true;
            close->setActive(true);
            engine_.scene().collidersChanged();
            if (GameObject* t = find(timerId_)) t->setActive(false);
            // The reward is earned when the countdown ends, not when the card is closed, so it
            // comes before onClosed.
            if (request_.onFinished) request_.onFinished();
        } else if (GameObject* t = find(timerId_)) {
            // With closeAfter 3 and 1.2 seconds shown, 1.8 remain and the text says 2. It does not
            // reach 0, because the branch above takes over first.
            const int left = static_cast<int>(std::ceil(request_.closeAfter - shownFor_ - 1e-9));
            t->text()->text = "Close in " + std::to_string(left);
        }
        return;
    }
    const InputState& in = engine_.input();
    auto over = [&] { return engine_.raycastScreen(in.pointer).object == close; };
    // Press and release must both land on the control; a press begun elsewhere and dragged onto it
    // does not close the card.
    if (in.buttonPressed) pressedOnClose_ = over();
    if (in.buttonReleased) {
        const bool hit = pressedOnClose_ && over();
        pressedOnClose_ = false;
        if (hit) {
            // The objects stay until the end of the frame, but finish() runs now, so onClosed is
            // called in the same frame as the tap.
            engine_.scene().destroy(root);
            finish();
        }
    }
}

long long LocalAdServiceA::now() const { return engine_.time().frame; }

// A forced failure is reported ahead of a missing key. The outcome is not stored, and request()
// and show() do not check for it.
void LocalAdServiceA::initialise(const std::string& appKey, Text onSuccess, Text onFailure) {
    queue_.post(now(), kInitFrames, [this, appKey, onSuccess, onFailure] {
        if (failures_.init) {
            if (onFailure) onFailure("initialisation failed" + std::string(kTestSwitch));
        } else if (appKey.empty()) {
            if (onFailure) onFailure("initialisation failed: no application key");
        } else if (onSuccess) {
            onSuccess(networkName);
        }
    });
}

void LocalAdServiceA::request(Kind kind, const std::string& zoneId, Info onResponse, Error onError) {
    queue_.post(now(), kLoadFrames, [this, kind, zoneId, onResponse, onError] {
        if (failures_.nofill) {
            if (onError) onError({"no ad to fill zone " + zoneId + kTestSwitch});
            return;
        }
        char id[32];
        // A counter value of 7 gives "house-000007". An unfilled request returns earlier and uses
        // up no number.
        std::snprintf(id, sizeof id, "house-%06d", ++lastResponse_);
        responses_[id] = {zoneId, kind, false};
        if (onResponse) onResponse({zoneId, id});
    });
}

void LocalAdServiceA::requestInterstitial(const std::string& zoneId, Info onResponse, Error onError) {
    request(Kind::interstitial, zoneId, std::move(onResponse), std::move(onError));
}

void LocalAdServiceA::requestRewardedVideo(const std::string& zoneId, Info onResponse, Error onError) {
    request(Kind::rewarded, zoneId, std::move(onResponse), std::move(onError));
}

// All checks run when the answer is due, not at the call, and the first that fails picks the
// message.
void LocalAdServiceA::show(Kind kind, const std::optional<std::string>& responseId, Info onOpened,
                           Info onRewarded, Info onClosed, Error onShowError) {
    queue_.post(now(), kShowFrames, [=, this] {
        auto fail = [&](const std::string& message) {
            if (onShowError) onShowError({message});
        };
        if (!responseId) return fail("no response id to show");
        auto it = responses_.find(*responseId);
        if (it == responses_.end()) return fail("unknown response id " + *responseId);
        Response& r = it->second;
        if (r.kind != kind)
            return fail("response " + *responseId + " is not " +
                        (kind == Kind::rewarded ? "a rewarded video" : "an interstitial"));
        if (r.shown) return fail("response " + *responseId + " was already shown");
        if (failures_.show) return fail("showing " + *responseId + " failed" + kTestSwitch);
        if (card_->busy()) return fail("another ad is on screen");
        // Set only after every check has passed, so an id refused because another ad was on screen
        // can be shown later. The entry stays in responses_, which lets a repeat be told apart
        // from an unknown id.
        r.shown = true;
        const AdInfoA info{r.zoneId, *responseId};
        AdCard::Request card;
        card.title = "Tavernola";
        if (kind == Kind::rewarded) {
            card.text = "A short house video: thank you for watching";
            card.closeAfter = kVideoSeconds;
            card.onFinished = [onRewarded, info] {
                if (onRewarded) onRewarded(info);
            };
        } else {
            card.text = "Fresh levels wait on the career map";
            card.closeAfter = kInterstitialSeconds;
        }
        card.onOpened = [onOpened, info] {
            if (onOpened) onOpened(info);
        };
        card.onClosed = [onClosed, info] {
            if (onClosed) onClosed(info);
        };
        card_->open(std::move(card));
    });
}

void LocalAdServiceA::showInterstitial(const std::optional<std::string>& responseId, Info onOpened,
                                       Info onClosed, Error onShowError) {
    show(Kind::interstitial, responseId, std::move(onOpened), nullptr, std::move(onClosed), std::move(onShowError));
}

void LocalAdServiceA::showRewardedVideo(const std::optional<std::string>& responseId, Info onOpened,
                                        Info onRewarded, Info onClosed, Error onShowError) {
    show(Kind::rewarded, responseId, std::move(onOpened), std::move(onRewarded), std::move(onClosed),
         std::move(onShowError));
}

// Card first: if it closes in this call, a show delivered right after no longer finds it busy.
void LocalAdServiceA::frame() {
    card_->frame();
    queue_.deliver(now());
}

long long LocalAdServiceB::now() const { return engine_.time().frame; }

void LocalAdServiceB::prepareInterstitial(const std::string& placementId) {
    queue_.post(now(), kLoadFrames, [this, placementId] {
        if (failures_.init || appId_.empty()) return raiseError(placementId, "service not configured" + std::string(failures_.init ? kTestSwitch : ""));
        if (failures_.nofill) return raiseError(placementId, "no ad to fill" + std::string(kTestSwitch));
        // Recorded before listeners are told, so a handler may call show() straight away.
        loaded_.insert(placementId);
        raiseLoaded(placementId);
    });
}

void LocalAdServiceB::addListener(std::shared_ptr<AdListenerB> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void LocalAdServiceB::show(const std::string& placementId) {
    // The loaded ad is used up at the call, not at delivery. Two shows in a row give the second
    // "no ad loaded", and a show that fails later still needs a new prepareInterstitial().
    const bool wasLoaded = loaded_.erase(placementId) > 0;
    queue_.post(now(), kShowFrames, [this, placementId, wasLoaded] {
        if (!wasLoaded) return raiseError(placementId, "no ad loaded");
        if (failures_.show) return raiseError(placementId, "showing failed" + std::string(kTestSwitch));
        if (card_->busy()) return raiseError(placementId, "another ad is on screen");
        AdCard::Request card;
        card.title = "Tavernola";
        card.text = "Try freeplay: no clock, just cooking";
        card.closeAfter = kInterstitialSeconds;
        card_->open(std::move(card));
    });
}

void LocalAdServiceB::raiseError(const std::string& placementId, const std::string& reason) {
    // A copy: a handler that adds a listener does not change who hears this event.
    const auto listeners = listeners_;
    const AdErrorB error{placementId, reason};
    for (const auto& l : listeners)
        for (const auto& h : l->onError)
            if (h) h(*this, error);
}

void LocalAdServiceB::raiseLoaded(const std::string& placementId) {
    // The copied shared pointers also keep every listener alive until its handlers have returned.
    const auto listeners = listeners_;
    for (const auto& l : listeners)
        for (const auto& h : l->onInterstitialLoaded)
            if (h) h(*this, placementId);
}

void LocalAdServiceB::frame() {
    card_->frame();
    queue_.deliver(now());
}

// Throws EngineError when a failures setting holds an unknown word; an absent setting reads as ""
// and forces nothing.
Services makeLocalServices(SceneContext& engine, const std::string& settingsFile) {
    auto failures = [&](const char* key) {
        const std::string text = engine.setting(key);
        auto f = parseLocalFailures(text);
        if (!f)
            throw EngineError(settingsFile + ": \"" + key +
                              "\" takes init, nofill and show separated by commas, got \"" + text + "\"");
        return *f;
    };
    Services s;
    // One card for both services, so an ad shown by either makes the other report that another ad
    // is on screen.
    auto card = std::make_shared<AdCard>(engine);
    s.adA = std::make_unique<LocalAdServiceA>(engine, card, failures("localAdServiceA.failures"));
    s.adB = std::make_unique<LocalAdServiceB>(engine, card, failures("localAdServiceB.failures"));
    s.android = std::make_unique<NoAndroidBridge>();
    return s;
}

}  // namespace eng
