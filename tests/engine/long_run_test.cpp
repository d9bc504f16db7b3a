// Long runs of the command line: what a headless run of millions of frames keeps in memory.
#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "engine/scene/Registry.h"
#include "tests/engine/EngineFixture.h"

namespace {

// Writes a long log line every frame and notes the heap in use at two frames.
class Chatter : public eng::ComponentOf<Chatter> {
public:
    static inline long long frames = 0;
    static inline std::size_t heapEarly = 0, heapLate = 0;
    void update() override {
        log(std::string(500, 'x').append(" ").append(std::to_string(frames)));
        ++frames;
        if (frames == 1000) heapEarly = mallinfo2().uordblks;
        if (frames == 20000) heapLate = mallinfo2().uordblks;
    }
    static void fields(eng::FieldList<Chatter>&) {}
};

using LongRun = enginetest::World;

TEST_F(LongRun, AHeadlessRunKeepsNoLogInMemory) {
    screen("S", R"([{"name": "Chatter", "components": [{"type": "Chatter"}]}])");
    const auto types = [](eng::Registry& r) {
        enginetest::registerTestTypes(r);
        r.add<Chatter>("Chatter");
    };
    for (const bool toFile : {true, false}) {
        SCOPED_TRACE(toFile ? "log to a file" : "no log");
        Chatter::frames = 0;
        std::vector<std::string> args = {"--headless", "--content", dir, "--frames", "20000"};
        if (toFile) args.insert(args.end(), {"--log", dir + "/log.txt"});
        ASSERT_EQ(app::runMain(args, types), 0);
        ASSERT_EQ(Chatter::frames, 20000);
        if (Chatter::heapEarly == 0) GTEST_SKIP() << "this allocator does not report the heap in use";
        // 19,000 lines of 500 bytes kept would be 9.5 MB and more.
        EXPECT_LT(Chatter::heapLate, Chatter::heapEarly + 1'000'000)
            << "heap grew from " << Chatter::heapEarly << " to " << Chatter::heapLate << " bytes";
        if (toFile) {
            // The file still has every line.
            const std::string log = testing_support::readFile(dir + "/log.txt");
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 20000);
        }
    }
}

}  // namespace
