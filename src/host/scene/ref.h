#pragma once

#include <cstdint>
#include <type_traits>

namespace tarvik {

/// What a weak handle can point at: a scene object or a behaviour.
class SceneEntity {
public:
    SceneEntity();
    virtual ~SceneEntity();
    SceneEntity(const SceneEntity&) = delete;
    SceneEntity& operator=(const SceneEntity&) = delete;

    /// Unique for the run; never reused, unlike the address.
    [[nodiscard]] std::uint64_t Serial() const { return _serial; }

private:
    template <class T>
    friend class Ref;
    friend struct SceneRegistry;
    std::uint32_t _slot;
    std::uint32_t _generation;
    std::uint64_t _serial;
};

namespace SceneDetail {
/// The entity in a slot when its generation still matches, else none.
[[nodiscard]] SceneEntity* Resolve(std::uint32_t slot, std::uint32_t generation);
}  // namespace SceneDetail

/// A weak handle to a scene object or behaviour. It reads as absent once the target has been
/// destroyed (at the end of the frame of the `Destroy` call). Cheap to copy; never allocates.
template <class T>
class Ref {
    static_assert(std::is_base_of_v<SceneEntity, T>, "Ref points at scene objects and behaviours");

public:
    Ref() = default;
    Ref(T* target) {  // NOLINT(google-explicit-constructor): a pointer converts to its handle
        if (target != nullptr) {
            const SceneEntity& entity = *target;
            _slot = entity._slot;
            _generation = entity._generation;
        }
    }
    Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other)
        : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

    /// The target, or none when it was destroyed or never set.
    [[nodiscard]] T* Get() const { return static_cast<T*>(SceneDetail::Resolve(_slot, _generation)); }
    [[nodiscard]] T* operator->() const { return Get(); }
    [[nodiscard]] T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a._slot == b._slot && a._generation == b._generation; }

private:
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

}  // namespace tarvik
