// What the scene-rule tests share: a Recorder object in scene data, and positions compared
// to a nanometre.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Math.h"

namespace enginetest {

// Scene data of an object named `name` with a Recorder labelled `label`; `extra` is more of the
// object's members, each followed by ", ".
inline std::string rec(const std::string& name, const std::string& label, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", )" + extra + R"("components": [{"type": "Recorder", "fields": {"label": ")" + label +
           R"("}}]})";
}

inline void expectNear(eng::Vec3 a, eng::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

}  // namespace enginetest
