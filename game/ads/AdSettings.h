// The settings of the advertising services and the store links, in settings.json, and the check
// of their forms that refuses the start when one is wrong.
//
//   "adServiceA.appKey"            70 lowercase letters
//   "adServiceA.interstitialZone"  24 lowercase hexadecimal digits, for InterstitialScene
//   "adServiceA.videoZone"         the same form, for VideoInterstitial
//   "adServiceA.rewardedZone"      the same form, for RewardedScene (the three zones differ)
//   "adServiceB.appId"             a lowercase UUID (8-4-4-4-12 hexadecimal digits)
//   "adServiceB.placementId"       a UUID, for SecondaryInterstitial
//   "adServiceB.placementId2"      a UUID, for SecondaryInterstitial2 (differs from the first)
//   "store.bazaarHost", "store.myketHost"  the stores' web sites: bare DNS names
//   "store.bazaarDeveloperId"      12 decimal digits (a 64-bit number written in decimal)
//   "store.myketDeveloperId"       1 to 64 of A-Z a-z 0-9 . _ -
#pragma once

#include <map>
#include <string>

namespace eng {
class SceneContext;
}

namespace game {

namespace adsetting {
inline constexpr const char* appKeyA = "adServiceA.appKey";
inline constexpr const char* interstitialZone = "adServiceA.interstitialZone";
inline constexpr const char* videoZone = "adServiceA.videoZone";
inline constexpr const char* rewardedZone = "adServiceA.rewardedZone";
inline constexpr const char* appIdB = "adServiceB.appId";
inline constexpr const char* placementId = "adServiceB.placementId";
inline constexpr const char* placementId2 = "adServiceB.placementId2";
inline constexpr const char* bazaarHost = "store.bazaarHost";
inline constexpr const char* myketHost = "store.myketHost";
inline constexpr const char* bazaarDeveloperId = "store.bazaarDeveloperId";
inline constexpr const char* myketDeveloperId = "store.myketDeveloperId";
}  // namespace adsetting

// "" when every setting above has its form, else one line naming the first that does not.
std::string checkAdSettings(const std::map<std::string, std::string>& settings);

// True for a bare DNS name: dot-separated labels of lowercase letters, digits and inner hyphens,
// each 1 to 63 long, at most 253 in all, the last one starting with a letter.
bool bareDnsName(const std::string& host);

// The web fallback pages of the store links, "https://" + host + the fixed path.
struct StorePages {
    std::string bazaarApp, myketApp, bazaarDeveloper, myketDeveloper;
};
// Built from the (checked) settings.
StorePages storePages(const eng::SceneContext& engine);

// The game's application id, on both stores.
inline constexpr const char* gameApplicationId = "com.brixwel.tavernola";

}  // namespace game
