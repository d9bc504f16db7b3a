/*
 * Checks the text of the advertising and store settings against required forms, and builds the
 * store page addresses from them. checkAdSettings walks a table that pairs a key with a test and
 * stops at the first failure; the comparisons between settings come afterwards, once the keys are
 * known to exist. storePages tests nothing itself, so it relies on the check having passed.
 */
#include "game/ads/AdSettings.h"

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Engine.h"

namespace game {

namespace {

// Uppercase A to F is refused, so zones and UUIDs have one accepted spelling.
bool lowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

bool lettersOnly(const std::string& s, size_t n) {
    if (s.size() != n) return false;
    for (char c : s)
        if (c < 'a' || c > 'z') return false;
    return true;
}

bool hexDigits(const std::string& s, size_t n) {
    if (s.size() != n) return false;
    for (char c : s)
        if (!lowerHex(c)) return false;
    return true;
}

bool uuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, 13, 18 and 23; 32 digits plus 4
        // hyphens make the 36 characters required above.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !lowerHex(s[i])) return false;
    }
    return true;
}

// A leading zero is refused because storePages turns the text into a number and back, which would
// drop it: "012345678901" would come out as "12345678901".
bool twelveDigits(const std::string& s) {
    if (s.size() != 12 || s[0] == '0') return false;
    for (char c : s)
        if (!digit(c)) return false;
    return true;
}

// The characters accepted need no escaping in a URL path, where storePages puts this id as it
// stands.
bool myketId(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || digit(c) || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

struct Rule {
    const char* key;
    std::function<bool(const std::string&)> ok;
    const char* form;
};

}  // namespace

bool bareDnsName(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    size_t start = 0;
    std::string last;
    // Each pass takes the text up to the next dot, and the final pass takes the rest. A trailing
    // dot, as in "example.com.", leaves an empty last label, which is refused.
    while (true) {
        const size_t dot = host.find('.', start);
        const std::string label = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!((c >= 'a' && c <= 'z') || digit(c) || c == '-')) return false;
        last = label;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return last.front() >= 'a' && last.front() <= 'z';
}

std::string checkAdSettings(const std::map<std::string, std::string>& settings) {
    using namespace adsetting;
    // The order of the table decides which setting is reported when several are wrong.
    const std::vector<Rule> rules = {
        {appKeyA, [](const std::string& s) { return lettersOnly(s, 70); }, "70 lowercase letters"},
        {interstitialZone, [](const std::string& s) { return hexDigits(s, 24); }, "24 lowercase hexadecimal digits"},
        {videoZone, [](const std::string& s) { return hexDigits(s, 24); }, "24 lowercase hexadecimal digits"},
        {rewardedZone, [](const std::string& s) { return hexDigits(s, 24); }, "24 lowercase hexadecimal digits"},
        {appIdB, uuid, "a lowercase UUID (8-4-4-4-12 hexadecimal digits)"},
        {placementId, uuid, "a lowercase UUID (8-4-4-4-12 hexadecimal digits)"},
        {placementId2, uuid, "a lowercase UUID (8-4-4-4-12 hexadecimal digits)"},
        {bazaarHost, bareDnsName, "a bare DNS name (\"example.com\": no scheme, port or path)"},
        {myketHost, bareDnsName, "a bare DNS name (\"example.com\": no scheme, port or path)"},
        {bazaarDeveloperId, twelveDigits, "12 decimal digits, not starting with 0"},
        {myketDeveloperId, myketId, "1 to 64 of the characters A-Z a-z 0-9 . _ -"},
    };
    // Messages appended part by part: chains of string + char* trip a false array-bounds warning
    // of g++ 12 at -O2 (and a stream would bring iostreams into the browser build).
    auto line = [](std::initializer_list<const char*> parts) {
        std::string out;
        for (const char* p : parts) out.append(p);
        return out;
    };
    for (const Rule& r : rules) {
        auto it = settings.find(r.key);
        if (it == settings.end()) return line({"\"", r.key, "\" is missing (", r.form, ")"});
        if (!r.ok(it->second)) return line({"\"", r.key, "\" must be ", r.form});
    }
    // at throws for an absent key, but the loop has already returned if one was missing.
    auto differ = [&](const char* a, const char* b) { return settings.at(a) != settings.at(b); };
    // All three pairs are needed: two zones can each differ from the third and still equal one
    // another.
    if (!differ(interstitialZone, videoZone) || !differ(interstitialZone, rewardedZone) || !differ(videoZone, rewardedZone))
        return line({"\"", interstitialZone, "\", \"", videoZone, "\" and \"", rewardedZone, "\" must differ"});
    if (!differ(placementId, placementId2)) return line({"\"", placementId, "\" and \"", placementId2, "\" must differ"});
    return "";
}

StorePages storePages(const eng::SceneContext& engine) {
    using namespace adsetting;
    const std::string bazaar = "https://" + engine.setting(bazaarHost);
    const std::string myket = "https://" + engine.setting(myketHost);
    // The developer id is a number: written back in decimal, as the store expects it.
    const long long developer = std::stoll(engine.setting(bazaarDeveloperId));
    // The order follows the fields of StorePages. All four are strings, so a swap would still
    // compile and send a link to the wrong page.
    return {bazaar + "/app/" + gameApplicationId, myket + "/app/" + gameApplicationId,
            bazaar + "/developer/" + std::to_string(developer), myket + "/developer/" + engine.setting(myketDeveloperId)};
}

}  // namespace game
