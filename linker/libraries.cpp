// The rounds of joining, in time linear in the S lines but for a heap of the
// wanted names: the member a round joins is the first in library order of
// the first members that define the wanted names (for a wanted name, a
// member before its first definer that defines a wanted name would be the
// first definer of that other name), so the heap holds, for each name when
// it becomes wanted, its first definer, and gives the least of them that is
// still wanted.
#include "libraries.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace veslin {

namespace {

constexpr std::uint32_t NoMember = 0xFFFFFFFF;

// What the link knows of one name.
struct NameState {
    std::uint32_t firstDefiner = NoMember; // the first member in library order that defines it
    bool defined = false;                  // a module of the link defines it
    bool referred = false;                 // a module of the link refers to it
};

class Joiner {
  public:
    explicit Joiner(Linker &linker) : linker_(linker), joined_(linker.modules.size(), false) {}

    void run() {
        const std::vector<Module> &modules = linker_.modules;
        for (std::uint32_t m = 0; m < modules.size(); ++m)
            if (modules[m].fromLibrary)
                for (const SymbolEntry &entry : modules[m].symbols)
                    if (entry.defined && names_[stateOf(entry.name)].firstDefiner == NoMember)
                        names_[stateOf(entry.name)].firstDefiner = m;
        for (std::uint32_t m = 0; m < modules.size(); ++m)
            if (!modules[m].fromLibrary)
                join(m);
        while (!candidates_.empty()) {
            auto [member, name] = candidates_.top();
            candidates_.pop();
            if (joined_[member] || names_[name].defined)
                continue;
            reasons_.push_back({member, reasonOf(member)});
            join(member);
        }
        placeModules();
    }

  private:
    // The index of name's state, entered if new.
    std::uint32_t stateOf(std::string_view name) {
        auto [index, isNew] = ids_.insert(nameKey(name), static_cast<std::uint32_t>(names_.size()));
        if (isNew)
            names_.emplace_back();
        return index;
    }

    bool wanted(std::string_view name) {
        const NameState &state = names_[stateOf(name)];
        return state.referred && !state.defined;
    }

    // The first S line of member m that defines a wanted name.
    std::uint32_t reasonOf(std::uint32_t m) {
        const std::vector<SymbolEntry> &symbols = linker_.modules[m].symbols;
        std::uint32_t e = 0;
        while (!(symbols[e].defined && wanted(symbols[e].name)))
            ++e;
        return e;
    }

    // Makes module m part of the link: its names are defined, and the names
    // it refers to that no module defines become wanted.
    void join(std::uint32_t m) {
        joined_[m] = true;
        const std::vector<SymbolEntry> &symbols = linker_.modules[m].symbols;
        for (const SymbolEntry &entry : symbols)
            if (entry.defined)
                names_[stateOf(entry.name)].defined = true;
        for (const SymbolEntry &entry : symbols) {
            std::uint32_t name = stateOf(entry.name);
            NameState &state = names_[name];
            if (entry.defined || state.referred)
                continue;
            state.referred = true;
            if (!state.defined && state.firstDefiner != NoMember)
                candidates_.push({state.firstDefiner, name});
        }
    }

    // Keeps the object files, then the joined members in library order, and
    // fills linker.joined with each member's reason and first referrer.
    void placeModules() {
        std::vector<Module> &modules = linker_.modules;
        std::vector<std::uint32_t> placedAt(modules.size(), NoMember);
        std::vector<Module> placed;
        for (int pass = 0; pass < 2; ++pass)
            for (std::uint32_t m = 0; m < modules.size(); ++m)
                if (joined_[m] && modules[m].fromLibrary == (pass == 1)) {
                    placedAt[m] = static_cast<std::uint32_t>(placed.size());
                    placed.push_back(std::move(modules[m]));
                }
        modules = std::move(placed);
        std::sort(reasons_.begin(), reasons_.end());
        NameTable reasonIds; // reason name key -> index into linker.joined
        for (auto [member, entry] : reasons_) {
            const SymbolEntry &reason = modules[placedAt[member]].symbols[entry];
            reasonIds.insert(nameKey(reason.name),
                             static_cast<std::uint32_t>(linker_.joined.size()));
            linker_.joined.push_back({placedAt[member], entry, NoMember});
        }
        for (std::uint32_t m = 0; m < modules.size(); ++m)
            for (const SymbolEntry &entry : modules[m].symbols) {
                std::uint32_t j =
                    entry.defined ? NameTable::NotFound : reasonIds.find(nameKey(entry.name));
                if (j != NameTable::NotFound && linker_.joined[j].referrer == NoMember)
                    linker_.joined[j].referrer = m;
            }
    }

    Linker &linker_;
    NameTable ids_;                // name key -> index into names_
    std::vector<NameState> names_; // every name of an S line
    std::vector<bool> joined_;     // of each module as read
    std::vector<std::pair<std::uint32_t, std::uint32_t>>
        reasons_; // joined member, its reason's S line
    // Wanted names with a first definer: (that member, the name), least member first.
    std::priority_queue<std::pair<std::uint32_t, std::uint32_t>,
                        std::vector<std::pair<std::uint32_t, std::uint32_t>>, std::greater<>>
        candidates_;
};

} // namespace

void joinMembers(Linker &linker) {
    Joiner(linker).run();
}

} // namespace veslin
