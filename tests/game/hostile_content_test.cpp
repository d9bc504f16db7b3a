// Hostile game content: what the shift and kitchen code relies on is checked on load with one line
// naming file, object and field; and no value of any field of the game's own content makes the
// game crash, whatever the player then taps and drags.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/scene/Bindings.h"
#include "engine/scene/Registry.h"
#include "game/Game.h"
#include "tests/game/kitchen_scenario.h"

namespace {

namespace fs = std::filesystem;
using kitchen_test::contentDir;
using kitchen_test::Json;

// Objects of a screen ("objects") or a template ("object") file, children included.
void forEachObject(Json& file, const std::function<void(Json&)>& fn) {
    // Pointers into the parsed tree wait here, so `fn` may edit the object it is handed but must
    // not add or remove entries in a list whose objects are still waiting.
    std::vector<Json*> stack;
    if (file.contains("object")) stack.push_back(&file["object"]);
    if (file.contains("objects"))
        for (auto& o : file["objects"]) stack.push_back(&o);
    // The last pushed object comes out first: roots A, B with a child B1 are visited as B, B1, A.
    while (!stack.empty()) {
        Json* o = stack.back();
        stack.pop_back();
        // The callback runs before the children are pushed, so no pointer into this object's own
        // child list exists yet while it may be changed.
        fn(*o);
        if (o->contains("children"))
            for (auto& c : (*o)["children"]) stack.push_back(&c);
    }
}

// The fields object of the component `type` on the object `name` of a parsed content file.
Json& fieldsOf(Json& file, const std::string& name, const std::string& type) {
    // Stays null until the first match. The walk cannot be stopped early, so the test on `found`
    // below turns the remaining visits into no-ops.
    Json* found = nullptr;
    forEachObject(file, [&](Json& o) {
        if (found || o.value("name", "") != name || !o.contains("components")) return;
        for (auto& c : o["components"])
            if (c["type"] == type) {
                // A component that leaves out its fields gets an empty object, so the caller can
                // assign to any field through the returned reference. This changes `file` itself.
                if (!c.contains("fields")) c["fields"] = Json::object();
                found = &c["fields"];
                return;
            }
    });
    // A misspelled object or type in a test table fails loudly here rather than running the test
    // on unedited content.
    if (!found) throw std::runtime_error("no " + type + " on " + name);
    // The reference points into `file`, so it is good only while that document lives and its
    // structure around the component stays put.
    return *found;
}

// A copy of the game's content that a test may change file by file.
struct ContentCopy {
    // Initialized before the constructor body runs, so the copy has its target folder.
    std::string dir = testing_support::makeTempDir("hostile-content");
    ContentCopy() { fs::copy(contentDir(), dir, fs::copy_options::recursive); }
    ~ContentCopy() {
        // The error code overload reports a failed removal here instead of throwing, since an
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Json read(const std::string& file) const { return Json::parse(testing_support::readFile(dir + "/" + file)); }
    void write(const std::string& file, const Json& j) const { testing_support::writeFile(dir + "/" + file, j.dump(1)); }
};

// Each case replaces one field, starts a session in this process and expects an EngineError whose
// text contains the case's message. The message is matched as a substring, so some cases spell out
// file and object and others just the field part.
TEST(HostileContent, WhatTheCodeReliesOnIsCheckedOnLoad) {
    const std::string kitchen = "screens/Game-qv.kitchen.json", shift = "screens/Game-qv.json";
    struct Case {
        std::string file, object, type, field;
        Json value;
        std::string message;
    } cases[] = {
        {shift, "GameController", "MainGameController", "customers", Json::array(),
         "screens/Game-qv.json: object GameController: field MainGameController.customers: expected at least 1 entry"},
        {shift, "GameController", "MainGameController", "customers", Json::array({"customer-1", nullptr}),
         "field MainGameController.customers: entry 1: must be set"},
        {shift, "GameController", "MainGameController", "seatPositions", Json::array({Json::array({-6, 0.8, 0.2})}),
         "field MainGameController.seatPositions: expected a position for each of the 4 seats"},
        {"templates/customer-1.json", "Customer Mia", "CustomerController", "availableProducts", Json::array(),
         "templates/customer-1.json: object Customer Mia: field CustomerController.availableProducts: expected at least 1 entry"},
        {"templates/customer-2.json", "Customer Otto", "CustomerController", "customerPatience", 0,
         "field CustomerController.customerPatience: expected a value above 0"},
        {"templates/customer-1.json", "Customer Mia", "CustomerController", "helperIngredientDummies", Json::array({nullptr}),
         "field CustomerController.helperIngredientDummies: entry 0: must be set"},
        {"templates/ingredient-2.json", "Patty", "ProductMover", "beforeAfterMat", Json::array({"ing-2", "ing-2-cooked"}),
         "screens/Game-qv.kitchen.json: object Dispenser-Patty: field IngredientsController.needsProcess: template "
         "\"ingredient-2\" needs 3 entries in ProductMover.beforeAfterMat"},
        {kitchen, "Dispenser-Cheese", "IngredientsController", "ingredientsArray", Json::array(),
         "object Dispenser-Cheese: field IngredientsController.ingredientsArray: expected at least 1 entry"},
        {kitchen, "Dispenser-Cheese", "IngredientsController", "factoryID", 0,
         "field IngredientsController.factoryID: expected an id from 1 to 7 (the entries of ingredientsArray)"},
        {kitchen, "Dispenser-Cheese", "IngredientsController", "factoryID", -1, "field IngredientsController.factoryID: expected an id from 1 to 7"},
        {kitchen, "Dispenser-Cheese", "IngredientsController", "factoryID", 8, "field IngredientsController.factoryID: expected an id from 1 to 7"},
        {kitchen, "Dispenser-Cheese", "IngredientsController", "ingredientsArray", Json::array({"ingredient-1", "product-1", "ingredient-3"}),
         "field IngredientsController.ingredientsArray: entry 1: template \"product-1\" has no ProductMover"},
        {kitchen, "Dispenser-Soda", "SideRequestsController", "sideReqID", 0,
         "field SideRequestsController.sideReqID: expected an id from 1 to 2 (the entries of sideRequestsArray)"},
        {kitchen, "Dispenser-Soda", "SideRequestsController", "sideReqID", 3, "field SideRequestsController.sideReqID: expected an id from 1 to 2"},
        {kitchen, "Dispenser-Soda", "SideRequestsController", "sideRequestsArray", Json::array(),
         "field SideRequestsController.sideRequestsArray: expected at least 1 entry"},
        {kitchen, "Dispenser-Coffee", "SideRequestsController", "sideRequestsArray", Json::array({"sideRequest-1", "candy"}),
         "field SideRequestsController.sideRequestsArray: entry 1: template \"candy\" has no SideRequestMover"},
        {kitchen, "CandyDispenser", "CandyController", "candyGO", nullptr, "object CandyDispenser: field CandyController.candyGO: must be set"},
        {kitchen, "CandyDispenser", "CandyController", "moneyText", "candy",
         "field CandyController.moneyText: template \"candy\" has no TextMeshController"},
        // A floating money text may be left out (nothing floats), but what is named must be one.
        {kitchen, "ServingPlate", "PlateController", "money3dText", "candy",
         "object ServingPlate: field PlateController.money3dText: template \"candy\" has no TextMeshController"},
        {"templates/ingredient-6.json", "Bacon", "ProductMover", "money3dText", "sideRequest-1",
         "templates/ingredient-6.json: object Bacon: field ProductMover.money3dText: template \"sideRequest-1\" has no TextMeshController"},
    };
    // One copy serves all cases, which is why each case has to put its file back before the next
    // one starts.
    ContentCopy content;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " " + c.object + " " + c.field);
        const Json original = content.read(c.file);
        Json edited = original;
        // Assignment through the key adds the field when the file leaves it out, so a case may
        // also set a field that normally rests on its default.
        fieldsOf(edited, c.object, c.type)[c.field] = c.value;
        content.write(c.file, edited);
        app::Options o;
        o.headless = true;
        o.screen = "Game-qv";
        o.content = content.dir;
        try {
            app::Session s(o, game::registerGame);
            // Two frames are run as well, so an error raised just after construction is still
            // caught below.
            s.run(2);
            // Reached only when neither the constructor nor the two frames threw, which means the
            // bad value was accepted.
            ADD_FAILURE() << "loaded";
        } catch (const eng::EngineError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
            EXPECT_EQ(m.find('\n'), std::string::npos) << m;
        }
        // Runs after both the caught error and the unexpected success, so the next case sees a
        // single edit and not the sum of the earlier ones.
        content.write(c.file, original);
    }
}

// Taps and drags on every dispenser, the grill, the machine, the plate, the bin and the candy,
// with customers seated from about frame 40 (a frame is 0.1 s): cooking, burning, brewing,
// serving and throwing away all happen within 160 frames.
const char* kPlayScript =
    "2 drag @Dispenser-BunBottom @ServingPlate 2\n"
    "6 drag @Dispenser-Patty @Grill 2\n"
    "10 drag @Dispenser-Coffee @CoffeeMaker 2\n"
    "14 drag @Dispenser-Cheese @ServingPlate 2\n"
    "40 drag @Grill @ServingPlate 2\n"
    "45 drag @Dispenser-Soda w -6 0.8 2\n"
    "48 drag @CandyDispenser w -6 0.8 2\n"
    "52 drag @CoffeeMaker w -2 0.8 2\n"
    "56 drag @ServingPlate w -6 0.8 2\n"
    "60 drag @Dispenser-Bacon @Grill 2\n"
    "64 drag @Dispenser-Tomato @ServingPlate 2\n"
    "68 drag @ServingPlate @TrashBin 2\n"
    "72 touch 1 began @Dispenser-Lettuce\n"
    "73 touch 1 moved @ServingPlate\n"
    "74 touch 1 ended @ServingPlate\n"
    "140 drag @Grill @TrashBin 2\n"
    "150 tap @CandyDispenser\n";

// One component of the game's content: where it is and its fields as the file gives them, the
// fields it leaves out filled with their defaults.
struct Site {
    // `file` is relative to the content folder, for example screens/Game-qv.json, so it also fits
    // ContentCopy's read and write.
    std::string file, object, type;
    Json fields;
};

// Names the site in test output.
void PrintTo(const Site& s, std::ostream* os) { *os << s.file << ": " << s.object << ": " << s.type; }

// The first component of each type in the content, in file order.
std::vector<Site> firstOfEachType() {
    // The engine's and the game's types are both registered, because the content files are looked
    // up against this one registry.
    eng::Registry registry;
    eng::registerBindings(registry);
    game::registerGame(registry);
    std::vector<std::string> files;
    for (const char* folder : {"screens", "templates"})
        for (const auto& e : fs::directory_iterator(contentDir() + "/" + folder))
            files.push_back(std::string(folder) + "/" + e.path().filename().string());
    // Directory iteration has no set order. Sorting makes the choice of the first component, and
    // so the list of tests, the same on every machine, with screens ahead of templates.
    std::sort(files.begin(), files.end());
    std::vector<Site> out;
    std::set<std::string> seen;
    for (const std::string& file : files) {
        Json j = Json::parse(testing_support::readFile(contentDir() + "/" + file));
        forEachObject(j, [&](Json& o) {
            if (!o.contains("components")) return;
            for (auto& c : o["components"]) {
                const std::string type = c["type"];
                // `seen` spans all files, so a type is taken once. fieldsOf walks a file in the
                // same order, so looking up this object and type later finds this same component.
                if (!seen.insert(type).second) continue;
                const eng::ComponentType* t = registry.find(type);
                if (!t) throw std::runtime_error("unknown type " + type);
                // A newly made component still holds its defaults, which `f.dump` reads for the
                // fields the file does not give.
                const auto fresh = t->make();
                Site s{file, o["name"], type, Json::object()};
                // Going by the registered fields rather than those in the file means defaulted
                // fields are mutated too.
                for (const eng::FieldInfo& f : t->fields) {
                    const bool given = c.contains("fields") && c["fields"].contains(f.name);
                    s.fields[f.name] = given ? c["fields"][f.name] : f.dump(*fresh);
                }
                out.push_back(std::move(s));
            }
        });
    }
    return out;
}

// Values to try in place of `v`: null, a wrong type, extremes, empty and short lists, names of
// nothing and of the wrong thing (`self` is the object's own name).
std::vector<Json> mutationsOf(const Json& v, const std::string& self) {
    // Null is tried for every value; the branches below add more according to the kind of the
    // value, not the declared type of the field. A fractional field written as 2 in the file
    // therefore gets the integer list.
    std::vector<Json> out = {nullptr};
    if (v.is_boolean()) {
        out.insert(out.end(), {0, "true"});
    } else if (v.is_number_integer()) {
        // The lowest int is written as a subtraction because 2147483648 does not fit an int, so
        // negating it would give a wider type.
        out.insert(out.end(), {"1", 0, -1, 2147483647, -2147483647 - 1, 1.5});
    } else if (v.is_number()) {
        // 3e38 still fits a float, whose limit is about 3.4e38, but doubling it overflows. 1e-300
        // is above zero as a double and becomes zero as a float.
        out.insert(out.end(), {"1", 0, -1, 3e38, -3e38, 1e-300});
    } else if (v.is_string() || v.is_null()) {
        // Null values share this branch, so an unset reference is also tried with names and wrong
        // types.
        out.insert(out.end(), {7, "", "no-such-name", self, Json::array()});
    } else if (v.is_array()) {
        out.insert(out.end(), {Json::array(), Json::object(), Json::array({nullptr}), Json::array({"no-such-name"})});
        // Keeps just the first entry, to catch code that counts on a longer list; a list of one
        // would come out unchanged.
        if (v.size() > 1) out.push_back(Json::array({v[0]}));
        if (!v.empty()) {
            // Three separate copies, so each carries one kind of damage. From ["a","b","c"] come
            // ["a","b",null] and [[[]],"b","c"].
            Json withNull = v, extreme = v, wrong = v;
            withNull[v.size() - 1] = nullptr;
            wrong[0] = Json::array({Json::array()});
            // Numbers become 3e38 and inner lists become three extremes, so [[-6,0.8,0.2]] turns
            // into [[-3e38,3e38,-3e38]]. Other entries, such as names, stay as they are.
            for (auto& e : extreme) e = e.is_number() ? Json(3e38) : e.is_array() ? Json::array({-3e38, 3e38, -3e38}) : e;
            out.insert(out.end(), {withNull, extreme, wrong});
        }
    }
    return out;
}

class TypedMutation : public ::testing::TestWithParam<Site> {};

// Runs the game once for each mutated value of one component and judges it by exit status and
// error output. Status 0 means it played through and 2 means it refused with a message; any other
// status fails the test.
TEST_P(TypedMutation, EveryFieldMutatedLoadsOrFailsWithOneLineNeverCrashes) {
    const Site& site = GetParam();
    ContentCopy content;
    const std::string script = testing_support::writeFile(content.dir + "/play.txt", kPlayScript);
    const Json original = content.read(site.file);
    // 160 frames of 0.1 s make 16 s of game time, enough to reach the script's last line at frame
    // 150. The fixed seed keeps runs alike apart from the mutated value.
    const std::vector<std::string> args = {"--headless", "--screen", "Game-qv", "--content", content.dir, "--dt", "0.1",
                                           "--frames", "160", "--input", script, "--seed", "5"};
    for (auto it = site.fields.begin(); it != site.fields.end(); ++it) {
        for (const Json& value : mutationsOf(it.value(), site.object)) {
            Json edited = original;
            fieldsOf(edited, site.object, site.type)[it.key()] = value;
            // Each edit starts from `original` and overwrites the whole file, so no restore is
            // needed between values.
            content.write(site.file, edited);
            const auto r = testing_support::runTavernola(args);
            SCOPED_TRACE(site.file + ": " + site.object + ": " + site.type + "." + it.key() + " = " + value.dump());
            EXPECT_TRUE(r.status == 0 || r.status == 2) << "status " << r.status << ": " << r.err;
            if (r.status == 2) {
                // Exactly one newline means one line of error, and the check below wants it to
                // name a content file.
                EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
                EXPECT_NE(r.err.find(".json: "), std::string::npos) << r.err;
            }
        }
    }
    // Restored for the control run below, which shows that the arguments and script work on their
    // own and that a refusal above came from the mutated value.
    content.write(site.file, original);
    // The unchanged content plays through the script.
    EXPECT_EQ(testing_support::runTavernola(args).status, 0);
}

// The type serves as the test name. Names must be unique within the suite, which holds because
// firstOfEachType returns one site per type.
INSTANTIATE_TEST_SUITE_P(GameContent, TypedMutation, ::testing::ValuesIn(firstOfEachType()),
                         [](const ::testing::TestParamInfo<Site>& info) { return info.param.type; });

}  // namespace
