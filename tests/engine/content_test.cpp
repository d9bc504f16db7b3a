// Scene files: every kind of mistake gives one line naming file, object and field, and no crash.
#include <sys/stat.h>

#include "engine/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/InputScript.h"
#include "engine/scene/ContentLoader.h"
#include "tests/engine/EngineFixture.h"

using namespace enginetest;

// Loads one object whose AllFields component has each of its fields set, then checks the values
// twice: in memory after loading, and in the text of the session's dump. References become
// pointers in memory, but the dump writes objects as ids and templates and materials as names. A
// new field type needs a check on both sides.
TEST_F(World, FieldsOfEveryTypeLoadByNameAndDumpBack) {
    templ("T", R"({"name": "T"})");
    eng::Engine& e = start(R"([{"name": "A", "components": [{"type": "AllFields", "fields": {
        "i": -3, "d": 0.99, "b": true, "s": "hi", "v": [1, 2, 3], "c": [0.5, 0.5, 0.5], "o": "Panel/Status", "p": "T",
        "m": "red", "a": "beep", "ints": [1, 2], "objs": ["A", "Status"]}}]},
        {"name": "Panel", "children": [{"name": "Status"}]}])");
    auto* f = e.scene().findByName("A")->getComponent<AllFields>();
    EXPECT_EQ(f->i, -3);
    EXPECT_DOUBLE_EQ(f->d, 0.99);
    // The path Panel/Status names an object that stands after A in the file, so a reference can
    // only be settled once the later objects are known too.
    EXPECT_EQ(f->o, e.scene().findByName("Status"));
    EXPECT_EQ(f->p->name, "T");
    EXPECT_EQ(f->m->color, (eng::Color{1, 0, 0, 1}));
    // The file gives three numbers for the colour; the missing alpha becomes 1, not 0.
    EXPECT_EQ(f->c.a, 1);
    const eng::Json d = eng::Json::parse(session->dump());
    const eng::Json& fields = d["objects"][0]["components"][0]["fields"];
    // Compares the dumped text, not the number, so a dump that printed 0.99 with a tail of extra
    // digits would fail here.
    EXPECT_EQ(fields["d"].dump(), "0.99");
    EXPECT_EQ(fields["o"], e.scene().findByName("Status")->id());
    EXPECT_EQ(fields["p"], "T");
    EXPECT_EQ(fields["m"], "red");
    // The ids fit a count from 1 in file order with a parent before its children: A is 1, Panel
    // takes 2 and Status is 3. Adding an object before Status in the scene above changes this
    // list.
    EXPECT_EQ(fields["objs"].dump(), "[1,3]");
}

// Objects nested `depth` deep: A0 holding A1 holding ...
std::string objectChain(int depth) {
    // Each object adds two JSON levels, its braces and its children array, and the outer array
    // adds one, so a chain of depth n is 2n + 1 levels deep. Depth 101 gives 203 levels, which
    // passes the JSON limit of 256 and is stopped by the object limit of 100; depth 10000 gives
    // 20001 levels and is stopped by the JSON limit first.
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "A)" + std::to_string(i) + R"(", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return "[" + s + "]";
}

// Each case is written as screen S and loaded by a new headless session, which must throw an
// EngineError from its constructor. The expected texts spell out the limits (256 levels, 100
// objects, 262144 values, 64 characters), so changing one of those limits means changing its text
// here too.
TEST_F(World, BrokenSceneFilesGiveOneLineNamingFileObjectAndField) {
    // Self, Outside and Unset are wrong on purpose, each in its own way, and a case below reaches
    // each of them through a Recorder's spawn field. Rec and Bare are sound and differ in whether
    // they have a Recorder, which is what the kinds check looks at.
    templ("Self", R"({"name": "Self", "components": [{"type": "Recorder", "fields": {"spawn": "Self"}}]})");
    templ("Outside", R"({"name": "Outside", "components": [{"type": "Recorder", "fields": {"other": "Elsewhere"}}]})");
    templ("Rec", R"({"name": "Rec", "components": [{"type": "Recorder"}]})");
    templ("Bare", R"({"name": "Bare"})");
    templ("Unset", R"({"name": "Unset", "components": [{"type": "Checked", "fields": {"kinds": ["Rec"]}}]})");
    // Stops right before the value of "fields", so a case that uses it supplies the fields object
    // and then closes the component, the components array, the object and the scene with }]}].
    const std::string checked = R"([{"name": "A", "components": [{"type": "Checked", "fields": )";
    // One zero to begin with and kMaxJsonValues more make one number too many, even before the
    // array itself is counted.
    std::string manyValues = "[0";
    for (std::size_t i = 0; i < eng::kMaxJsonValues; ++i) manyValues += ",0";
    manyValues += "]";
    struct Case {
        // The integer cases sit on different sides of a check: 1e12 is written as a floating
        // number and refused for its type, while -2147483649, one below the smallest 32-bit int,
        // is refused for its range. 18446744073709551615 is the largest unsigned 64-bit value and
        // would turn into -1 if it were simply cut down to an int.
        std::string screen;
        // A part of the message is enough, so many cases leave out the file name or the object in
        // front.
        std::string message;
    } cases[] = {
        {R"([{"name": "A",}])", "screens/S.json: parse error at line 1"},
        {R"({"name": "A"})", "screens/S.json: objects: expected an array"},
        {R"([{"tag": "x"}])", "screens/S.json: object ?: field name: expected a non-empty text"},
        {R"([{"name": "A", "colour": [1, 0, 0]}])", "screens/S.json: object A: field colour: unknown field"},
        {R"([{"name": "A", "position": [1, 2]}])", "screens/S.json: object A: field position: expected [x, y, z]"},
        {R"([{"name": "A", "active": "yes"}])", "screens/S.json: object A: field active: expected true or false"},
        {R"([{"name": "A", "components": [{"type": "Nope"}]}])", "object A: field components: unknown component type \"Nope\""},
        {R"([{"name": "A", "components": [{"type": "Recorder", "fields": {"lable": "x"}}]}])", "object A: field Recorder.lable: unknown field"},
        {R"([{"name": "A", "components": [{"type": "AllFields", "fields": {"i": 1.5}}]}])", "object A: field AllFields.i: expected an integer"},
        {R"([{"name": "A", "components": [{"type": "AllFields", "fields": {"i": 1e12}}]}])", "object A: field AllFields.i: expected an integer"},
        {R"([{"name": "A", "components": [{"type": "AllFields", "fields": {"ints": [1, "2"]}}]}])", "field AllFields.ints: entry 1: expected an integer"},
        {R"([{"name": "A", "components": [{"type": "Recorder", "fields": {"other": "Ghost"}}]}])", "object A: field Recorder.other: no object \"Ghost\""},
        {R"([{"name": "A", "components": [{"type": "Recorder", "fields": {"other": "B"}}]}, {"name": "Q", "children": [{"name": "B"}]}, {"name": "P", "children": [{"name": "B"}]}])",
         "field Recorder.other: name \"B\" is not unique; use a path"},
        {R"([{"name": "A", "components": [{"type": "Recorder", "fields": {"spawn": "Missing"}}]}])", "field Recorder.spawn: no template \"Missing\""},
        {R"([{"name": "A", "components": [{"type": "Recorder", "fields": {"spawn": "Self"}}]}])", "templates/Self.json: refers to itself"},
        {R"([{"name": "A", "components": [{"type": "Recorder", "fields": {"spawn": "Outside"}}]}])",
         "templates/Outside.json: object Outside: field Recorder.other: no object \"Elsewhere\""},
        {R"([{"name": "A", "components": [{"type": "Recorder", "fields": {"spawn": "../S"}}]}])", "no template \"../S\""},
        {R"([{"name": "A", "renderer": {"material": "blue"}}])", "object A: field renderer.material: no material \"blue\""},
        {R"([{"name": "A", "renderer": {"mesh": "teapot"}}])", "object A: field renderer.mesh: expected quad, plane or cube"},
        {R"([{"name": "A", "audio": {"clip": 3}}])", "object A: field clip: expected a clip name"},
        {R"([{"name": "A", "camera": {"size": 0}}])", "object A: field camera.size: expected a size above 0"},
        {R"([{"name": "A", "children": [{"name": "B", "euler": "up"}]}])", "object A/B: field euler: expected [x, y, z]"},
        {R"([{"name": "A", "components": [{"type": "Recorder"}, {"type": "TimerBinding", "fields": {"target": "A", "component": "Recorder", "operation": "go", "textArg": "Nowhere"}}]}])",
         "screens/S.json: object A: field TimerBinding.textArg: no screen \"Nowhere\""},
        {R"([{"name": "A", "components": [{"type": "Recorder"}, {"type": "TapBinding", "fields": {"target": "A", "component": "Recorder", "operation": "go"}}]}])",
         "object A: field TapBinding.textArg: no screen \"\""},
        // Numbers outside what a field can hold are refused, never wrapped or turned infinite.
        {R"([{"name": "A", "components": [{"type": "AllFields", "fields": {"i": 18446744073709551615}}]}])",
         "object A: field AllFields.i: integer out of range"},
        {R"([{"name": "A", "components": [{"type": "AllFields", "fields": {"i": -2147483649}}]}])", "field AllFields.i: integer out of range"},
        {R"([{"name": "A", "components": [{"type": "AllFields", "fields": {"d": 1e400}}]}])", "screens/S.json: number overflow parsing '1e400'"},
        {R"([{"name": "A", "components": [{"type": "AllFields", "fields": {"d": -1e300}}]}])", "field AllFields.d: number out of range"},
        {R"([{"name": "A", "position": [1e39, 0, 0]}])", "object A: field position: number out of range"},
        // Nesting is refused before anything walks it.
        {std::string(100000, '[') + std::string(100000, ']'), "screens/S.json: nested deeper than 256 levels"},
        {objectChain(101), "field children: objects nested deeper than 100 levels"},
        {objectChain(10000), "screens/S.json: nested deeper than 256 levels"},
        {std::string(257, '[') + std::string(257, ']'), "screens/S.json: nested deeper than 256 levels"},
        // So are more values than a file may hold, however small each is.
        {manyValues, "screens/S.json: more than 262144 values"},
        // Outside text in messages: escaped, cut short, valid UTF-8.
        {R"([{"name": "A\nB", "colour": 1}])", R"(object A\nB: field colour: unknown field)"},
        {R"([{"name": "A", "components": [{"type": ")" + std::string(100000, 'x') + R"("}]}])",
         "unknown component type \"" + std::string(64, 'x') + "\"..."},
        {"[{\"name\": \"\xff\"}]", "screens/S.json: parse error at line 1"},
        // The checks declared on field tables.
        {checked + R"({"kinds": ["Rec"]}}]}])", "object A: field Checked.target: must be set"},
        {checked + R"({"target": "A", "kinds": []}}]}])", "object A: field Checked.kinds: expected at least 1 entry"},
        {checked + R"({"target": "A", "kinds": ["Rec", null]}}]}])", "field Checked.kinds: entry 1: must be set"},
        {checked + R"({"target": "A", "kinds": ["Bare"]}}]}])", "field Checked.kinds: entry 0: template \"Bare\" has no Recorder"},
        {checked + R"({"target": "A", "kinds": ["Rec"], "pick": 2}}]}])",
         "field Checked.pick: expected an id from 1 to 1 (the entries of kinds)"},
        {checked + R"({"target": "A", "kinds": ["Rec"], "pick": 0}}]}])", "field Checked.pick: expected an id from 1 to 1"},
        {checked + R"({"target": "A", "kinds": ["Rec"], "rate": 0}}]}])", "field Checked.rate: expected a value above 0"},
        {R"([{"name": "A", "components": [{"type": "Recorder", "fields": {"spawn": "Unset"}}]}])",
         "templates/Unset.json: object Unset: field Checked.target: must be set"},
    };
    // Every case overwrites the same S.json, while the templates written above stay in place for
    // all of them.
    for (const auto& c : cases) {
        screen("S", c.screen);
        app::Options o;
        o.headless = true;
        o.content = dir;
        try {
            // The constructor alone has to fail. No frame is run, so a mistake that only showed up
            // during play would count as loaded.
            app::Session s(o, registerTestTypes);
            // Cut to 200 characters because some cases are hundreds of thousands of bytes long and
            // would flood the test output.
            ADD_FAILURE() << "loaded: " << c.screen.substr(0, 200);
        } catch (const eng::EngineError& e) {
            // Only EngineError is caught, so a mistake that surfaces as another exception type
            // fails the test instead of passing as a refusal.
            const std::string m = e.what();
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
            EXPECT_EQ(m.find('\n'), std::string::npos) << m;
            // Holds even for the component type of 100000 characters, since the message quotes
            // just the first 64 of them followed by three dots.
            EXPECT_LT(m.size(), 400u) << m;
            // Matters for the case with the byte 0xFF in a name: that byte is not valid UTF-8 and
            // must not be copied into the message as it is.
            EXPECT_TRUE(eng::validUtf8(m)) << m;
        }
    }
}

TEST_F(World, TreesAndNestingUpToTheLimitsLoadAndRun) {
    // The deepest object tree allowed, with a component at the bottom that clones a template, and
    // JSON nested to the limit in a field that refuses it by type, not by depth.
    std::string tree = objectChain(static_cast<int>(eng::kMaxObjectDepth));
    // The text of the deepest object, with its number written out for a limit of 100 (A0 to A99).
    // If kMaxObjectDepth becomes smaller, find gives npos and replace throws; if it becomes
    // larger, the component no longer sits at the bottom.
    const std::string leaf = R"("name": "A99", "children": [)";
    // The new text still ends with the opening of the children array, so the closing brackets made
    // by objectChain keep matching. The tree has 201 JSON levels, and the component's fields reach
    // level 203, still below 256.
    tree.replace(tree.find(leaf), leaf.size(),
                 R"("name": "A99", "components": [{"type": "Recorder", "fields": {"label": "leaf", "spawn": "Box"}}], "children": [)");
    // Written before the start because a spawn that names an unknown template is already an error
    // when the screen loads.
    templ("Box", R"({"name": "Box"})");
    eng::Engine& e = start(tree);
    // The clone is made while frames run, not by loading, and is then found under its template's
    // name with (Clone) added.
    session->run(3);
    EXPECT_NE(e.scene().findByName("A99"), nullptr);
    EXPECT_NE(e.scene().findByName("Box(Clone)"), nullptr);
}

// Each case spoils one file of a small content folder and expects the load to fail with a message
// that names it. Other.json is reached through the include in S.json, so the same table covers
// includes, assets and settings.
TEST_F(World, BrokenIncludesAndAssetsAreReportedToo) {
    struct Case {
        const char* file;
        // Either the file's contents or a marker in angle brackets, for which the loop makes a
        // pipe, a link to a device, a folder or an oversized file.
        const char* text;
        const char* message;
    } cases[] = {
        {"screens/Other.json", R"({"include": ["Gone.json"], "objects": []})", "screens/Gone.json: cannot be read"},
        {"screens/Other.json", R"({"include": ["S.json"], "objects": []})", "screens/S.json: included twice"},
        {"screens/Other.json", R"({"include": ["../settings.json"], "objects": []})", "include: expected file names in the same folder"},
        {"assets.json", R"({"textures": {"t": "../../etc/passwd"}})", "texture \"t\": path \"../../etc/passwd\" leaves the asset root"},
        {"assets.json", R"({"materials": {"m": {"texture": "none"}}})", "material \"m\": field texture: no texture \"none\""},
        {"assets.json", R"({"clips": {"c": {"file": "c.wav", "duration": -1}}})", "clip \"c\": field duration: expected seconds above 0"},
        {"assets.json", R"({"sounds": {}})", "sounds: unknown section"},
        {"assets.extra.json", R"({"materials": {"red": {}}})", "material \"red\": defined twice"},
        {"settings.json", R"([1, 2])", "settings.json: expected an object"},
        // Only regular files are read, and none past the size cap: a FIFO would block the game, a
        // device would be read until memory runs out.
        {"settings.json", "<fifo>", "settings.json: not a regular file"},
        {"assets.json", "<fifo>", "assets.json: not a regular file"},
        {"screens/Other.json", "<fifo>", "screens/Other.json: not a regular file"},
        {"assets.extra.json", "<zero>", "assets.extra.json: not a regular file"},
        {"screens/Other.json", "<folder>", "screens/Other.json: is a folder, not a file"},
        {"screens/Other.json", "<huge>", "screens/Other.json: file too large"},
    };
    for (const auto& c : cases) {
        // The loop calls SetUp and TearDown around each case itself, so that a spoiled
        // settings.json or assets.json from one case does not decide the message of the next.
        SetUp();
        // With this include, the case in which Other.json includes S.json closes a circle from S
        // to Other and back to S, which is reported as a file included twice.
        testing_support::writeFile(dir + "/screens/S.json", R"({"include": ["Other.json"], "objects": []})");
        const std::string path = dir + "/" + c.file, kind = c.text;
        // mkfifo and create_symlink both fail when the path already exists, so whatever stands
        // there has to go first.
        std::filesystem::remove(path);
        // The oversized file is one byte past kMaxContentFileBytes, the smallest size that must be
        // refused.
        if (kind == "<fifo>") ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else if (kind == "<zero>") std::filesystem::create_symlink("/dev/zero", path);
        else if (kind == "<folder>") std::filesystem::create_directories(path);
        else if (kind == "<huge>") testing_support::writeFile(path, std::string(eng::kMaxContentFileBytes + 1, ' '));
        else testing_support::writeFile(path, c.text);
        // Cases about another file still need an Other.json that can be read, or its absence could
        // be the error reported. Making a std::string of one side compares the characters; two
        // plain char pointers would compare addresses.
        if (c.file != std::string("screens/Other.json")) testing_support::writeFile(dir + "/screens/Other.json", "{}");
        app::Options o;
        o.headless = true;
        o.content = dir;
        try {
            // The pipe cases have no writer, so a loader that opened the pipe in the usual
            // blocking way would hang here rather than fail.
            app::Session s(o, registerTestTypes);
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const eng::EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        TearDown();
    }
}

TEST_F(World, MangledSceneFilesNeverCrashTheLoader) {
    // Seeded byte mutations of a valid screen: each one loads or fails with a message, nothing else.
    const std::string good = R"([{"name": "A", "position": [1, 2, 3], "collider": {"size": [1, 1, 1]},
        "components": [{"type": "AllFields", "fields": {"i": 3, "v": [1, 2, 3], "o": "B", "objs": ["A", "B"], "m": "red"}},
                       {"type": "Recorder", "fields": {"label": "x", "other": "B"}}],
        "children": [{"name": "B", "tag": "t", "renderer": {"mesh": "cube", "material": "red"}}]}])";
    // A fixed seed gives the same 400 texts on every run, so a failure can be repeated. Changing
    // the good text, the alphabet or the order of the calls to rng gives a different series, and
    // the counts at the end may shift.
    eng::Random rng(11);
    // Mostly characters that mean something in JSON, so that many edits get past the first check
    // of the parser: brackets, quotes, digits, the letters that may follow a backslash. The
    // control byte 0x01 and the byte 0xFF, never valid in UTF-8, are there to be refused.
    const std::string alphabet = "{}[]\":,0123456789-.eE abtnrfu\\/\x01\xff";
    int loaded = 0, failed = 0;
    for (int round = 0; round < 400; ++round) {
        std::string s = good;
        const int edits = 1 + rng.range(0, 4);
        for (int k = 0; k < edits; ++k) {
            // Used as an index, so it relies on range leaving out its upper bound. The length is
            // read again for each edit because erasing and inserting change it.
            const int at = rng.range(0, static_cast<int>(s.size()));
            switch (rng.range(0, 3)) {
                case 0: s[at] = alphabet[rng.range(0, static_cast<int>(alphabet.size()))]; break;
                // Near the end of the text, erase just stops at the end. The few edits of a round
                // remove a few dozen characters at most, so the text never runs empty.
                case 1: s.erase(at, 1 + rng.range(0, 8)); break;
                default: s.insert(s.begin() + at, alphabet[rng.range(0, static_cast<int>(alphabet.size()))]);
            }
        }
        screen("S", s);
        app::Options o;
        o.headless = true;
        o.content = dir;
        try {
            // This local session hides the fixture's member of the same name for the rest of the
            // block.
            app::Session session(o, registerTestTypes);
            // Two frames are run because a damaged value may load and only cause trouble once the
            // scene is updated; an EngineError raised here counts as failed as well.
            session.run(2);
            ++loaded;
        } catch (const eng::EngineError& e) {
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
            ++failed;
        }
    }
    // Guards the test itself: if more than half of the 400 rounds did not fail, the edits would
    // hardly be damaging anything, and if none loaded, the run above would never be reached.
    EXPECT_GT(failed, 200);
    EXPECT_GT(loaded, 0);
}

// The drag goes from 0,0 to N,N in N steps, where N is kMaxDragSteps, so the pointer moves one
// unit a frame and on frame 4 + k stands at k,k. The expected positions follow from that.
TEST_F(World, ADragIsKeptAsOneEventAndReplaysItsMovesFrameByFrame) {
    eng::Engine& e = start("[]");
    const std::string top = std::to_string(eng::kMaxDragSteps);
    // A tap written before the drag comes before it within a frame, as lines are ordered.
    const auto script = eng::InputScript::parse("5 tap 1 1\n4 drag 0 0 " + top + " " + top + " " + top + "\n", "in.txt");
    // The tap is stored as two events, its press and its release, and the drag as one, however
    // many steps it has.
    EXPECT_EQ(script.storedEvents(), 3u);
    // The press falls on frame 4, the N moves on frames 5 to 4 + N, and the release one frame
    // later.
    EXPECT_EQ(script.lastFrame(), 4 + eng::kMaxDragSteps + 1);
    // The rows take the empty frames just before and after the drag, its ends, its middle, and the
    // two frames it shares with the tap. On frame 5 the tap's press comes first, then the first
    // move of the drag. The middle row halves N once as an integer and once as a double, so it
    // needs N to be even.
    struct Step {
        long long frame;
        std::vector<std::pair<eng::InputEvent::Kind, double>> events;  // kind and x
    } steps[] = {
        {3, {}},
        {4, {{eng::InputEvent::PointerDown, 0}}},
        {5, {{eng::InputEvent::PointerDown, 1}, {eng::InputEvent::PointerMove, 1}}},
        {6, {{eng::InputEvent::PointerUp, 1}, {eng::InputEvent::PointerMove, 2}}},
        {4 + eng::kMaxDragSteps / 2, {{eng::InputEvent::PointerMove, eng::kMaxDragSteps / 2.0}}},
        {4 + eng::kMaxDragSteps, {{eng::InputEvent::PointerMove, eng::kMaxDragSteps}}},
        {5 + eng::kMaxDragSteps, {{eng::InputEvent::PointerUp, eng::kMaxDragSteps}}},
        {6 + eng::kMaxDragSteps, {}},
    };
    for (const auto& s : steps) {
        std::vector<eng::InputEvent> out;
        script.eventsFor(e, s.frame, out);
        // Stops the test on a wrong count, because the loop below indexes the expected list by the
        // size of the real one.
        ASSERT_EQ(out.size(), s.events.size()) << s.frame;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].kind, s.events[i].first) << s.frame;
            EXPECT_DOUBLE_EQ(out[i].position.x, s.events[i].second) << s.frame;
            // Both the drag and the tap at 1,1 lie on the diagonal, so comparing x with y checks y
            // without a second column in the table.
            EXPECT_DOUBLE_EQ(out[i].position.x, out[i].position.y) << s.frame;
        }
    }
    try {
        // One step past the limit. The valid move in front puts the drag on the second line, which
        // shows that the message counts lines from 1.
        eng::InputScript::parse("1 move 2 2\n4 drag 0 0 9 9 " + std::to_string(eng::kMaxDragSteps + 1) + "\n", "in.txt");
        ADD_FAILURE() << "a drag past the step limit was accepted";
    } catch (const eng::EngineError& err) {
        EXPECT_EQ(std::string(err.what()), "in.txt:2: expected drag P1 P2 N with N from 1 to " + top);
    }
}

// Edits a valid script at random and accepts two outcomes: the session plays 30 frames, or it
// throws an EngineError that begins with the script's path.
TEST_F(World, MangledInputScriptsAreRejectedOrReplayedNeverCrash) {
    const std::string good =
        "# comment\n3 tap 10 20\n4 drag w -1 1 @A 3\n9 touch 2 began @A\n10 touch 2 moved w 1 1\n11 touch 2 ended 5 5\n"
        "12 key P down\n13 key P up\n14 down 1 1\n15 move 2 2\n16 up 3 3\n";
    // The script points at @A in two of its lines, so the scene needs an object of that name, or
    // even an undamaged script would be refused.
    screen("S", R"([{"name": "Cam", "position": [0, 0, -10], "camera": {"size": 5}},
                    {"name": "A", "collider": {}, "components": [{"type": "Recorder", "fields": {"label": "a"}}]}])");
    eng::Random rng(5);
    // The line break and the # are there to do more than spoil a word: one splits a line in two,
    // the other is the sign that starts the script's own comment line.
    const std::string alphabet = "0123456789 -.@w#\nabcdeghkmnoprstuvy\t";
    int parsed = 0, rejected = 0;
    for (int round = 0; round < 300; ++round) {
        std::string s = good;
        // The number of edits is drawn once, in the loop's first part; drawing it in the condition
        // would pick a new limit before each edit.
        for (int k = 0, n = 1 + rng.range(0, 4); k < n; ++k) {
            const int at = rng.range(0, static_cast<int>(s.size()));
            if (rng.range(0, 2) == 0) s[at] = alphabet[rng.range(0, static_cast<int>(alphabet.size()))];
            else s.erase(at, 1 + rng.range(0, 5));
        }
        testing_support::writeFile(dir + "/in.txt", s);
        app::Options o;
        o.headless = true;
        o.content = dir;
        o.inputFile = dir + "/in.txt";
        try {
            app::Session session(o, registerTestTypes);
            // The latest line of the undamaged script is on frame 16, so 30 frames play all of it
            // and leave room for frame numbers that an edit has raised a little.
            session.run(30);
            ++parsed;
        } catch (const eng::EngineError& e) {
            // rfind with position 0 can only match at the start, so this asks that the message
            // begin with the script's path and a colon. It covers errors from the constructor and
            // from run alike.
            EXPECT_EQ(std::string(e.what()).rfind(dir + "/in.txt:", 0), 0u) << e.what();
            ++rejected;
        }
    }
    EXPECT_GT(parsed, 10);  // both outcomes are exercised
    EXPECT_GT(rejected, 100);
}
