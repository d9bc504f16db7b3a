// The screen reader's look into components: through the registry's field tables, kept out of
// Screen.h so that the bot's other files do not depend on the component header.
#include "tools/bot/Screen.h"

#include "engine/scene/Registry.h"

namespace bot {

const eng::Component* Screen::component(const GameObject& o, const std::string& type) const {
    for (const auto& c : o.components()) {
        const eng::ComponentType* t = e_.registry().typeOf(*c);
        if (t && t->name == type) return c.get();
    }
    return nullptr;
}

Json Screen::field(const eng::Component& c, const std::string& name) const {
    if (const eng::ComponentType* t = e_.registry().typeOf(c))
        for (const auto& f : t->fields)
            if (f.name == name) return f.dump(c);
    return nullptr;
}

Json Screen::shared(const std::string& name) const {
    for (const auto& [n, read] : e_.registry().statics())
        if (n == name) return read();
    return nullptr;
}

}  // namespace bot
