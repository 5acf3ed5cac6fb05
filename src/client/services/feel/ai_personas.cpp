/*
 * Keeps a fixed table of personas next to a roster index per seat, both in one function-local
 * object, and answers lookups by seat, code or plain index. SetRoster rewrites the roster; every
 * lookup by seat goes through IndexOfSeat, which falls back to the seat number wrapped into the
 * table. The name functions add the text key or its localised text on top.
 */
#include "client/services/feel/ai_personas.h"

#include "client/services/archive/archive_catalog.h"
#include "client/ui/loc/loc.h"
#include "host/app/log.h"

namespace tarvik::AiPersonas {

namespace {

struct Tables {
    std::array<Persona, Count> All{{
        {"granny", "ai.persona.granny", {1.0f, 0.72f, 0.45f, 1.0f}, 1.2f, 30},
        {"doc", "ai.persona.doc", {0.55f, 0.85f, 1.0f, 1.0f}, 0.8f, 40},
        {"captain", "ai.persona.captain", {1.0f, 0.55f, 0.5f, 1.0f}, 1.3f, 25},
        {"peanut", "ai.persona.peanut", {0.7f, 1.0f, 0.6f, 1.0f}, 0.9f, 60},
        {"poet", "ai.persona.poet", {0.9f, 0.7f, 1.0f, 1.0f}, 1.0f, 35},
        {"chef", "ai.persona.chef", {1.0f, 0.92f, 0.55f, 1.0f}, 1.1f, 35},
        {"daydream", "ai.persona.daydream", {0.75f, 0.8f, 0.9f, 1.0f}, 0.7f, 30},
        {"guru", "ai.persona.guru", {1.0f, 0.65f, 0.85f, 1.0f}, 1.0f, 45},
    }};
    std::array<int, MaxSeats> SeatIndex{};

    // A code the catalog lacks is logged and the persona stays usable. The loop reads the member
    // All, because the function All() would re-enter Get() while its static is still being built.
    Tables() {
        SeatIndex.fill(-1);
        for (const Persona& persona : All) {
            if (ArchiveCatalog::TryGetPersona(persona.Code) == nullptr) {
                Log::Error("AiPersonas code missing in the archive catalog: " + std::string(persona.Code));
            }
        }
    }
};

Tables& Get() {
    // Built on the first call, so the catalog check above runs then and not at program start.
    static Tables tables;
    return tables;
}

}  // namespace

std::string Persona::Name() const {
    return Loc::T(NameKey);
}

const std::array<Persona, Count>& All() {
    return Get().All;
}

void SetRoster(const std::vector<std::string>* codeBySeat) {
    Tables& tables = Get();
    tables.SeatIndex.fill(-1);
    if (codeBySeat == nullptr) {
        return;
    }
    // Codes past MaxSeats are ignored, and seats past the end of a short list keep the -1 set
    // above.
    for (size_t seat = 0; seat < codeBySeat->size() && seat < tables.SeatIndex.size(); ++seat) {
        const std::string& code = (*codeBySeat)[seat];
        if (!code.empty()) {
            // An unknown code gives -1, the same mark as no entry, so the seat falls back to Wrap.
            tables.SeatIndex[seat] = IndexOfCode(code);
        }
    }
}

int IndexOfCode(std::string_view code) {
    if (code.empty()) {
        return -1;
    }
    const auto& all = All();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].Code == code) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int IndexOfSeat(int seat) {
    if (seat >= 0 && seat < MaxSeats) {
        int index = Get().SeatIndex[static_cast<size_t>(seat)];
        if (index >= 0) {
            return index;
        }
    }
    return Wrap(seat);
}

int Wrap(int index) {
    // The remainder keeps the sign of index, hence the second step: -3 gives -3, then 5; 11 gives
    // 3, then 11, then 3.
    return ((index % Count) + Count) % Count;
}

const Persona& For(int seat) {
    // IndexOfSeat yields 0 to 7 for any seat, negative ones included, so the access needs no
    // check.
    return All()[static_cast<size_t>(IndexOfSeat(seat))];
}

const Persona& At(int index) {
    return All()[static_cast<size_t>(Wrap(index))];
}

std::optional<std::string_view> TryNameKey(int seat) {
    if (seat < 0) {
        return std::nullopt;
    }
    return For(seat).NameKey;
}

std::optional<std::string> TryName(int seat) {
    if (seat < 0) {
        return std::nullopt;
    }
    return For(seat).Name();
}

}  // namespace tarvik::AiPersonas
