/*
 * Owns the scene's objects, the slot table behind weak handles and the lists that drive the frame
 * stages. New behaviours wake at once but wait in `Added` and `Unstarted` until RunStarts merges
 * them into the sorted update list. Destruction is collected during the frame and carried out by
 * RemoveDestroyed, which runs callbacks first, then purges the raw pointer lists, then frees the
 * owners.
 */
#include "host/scene/scene_registry.h"

#include <algorithm>
#include <string>

#include "host/app/log.h"
#include "host/async/routine.h"
#include "host/scene/behaviour.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

// Ties on execution order fall back to the serial, so the entity constructed first updates first
// and the order is the same each frame.
bool UpdatesBefore(const Behaviour* a, const Behaviour* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder()) {
        return a->ExecutionOrder() < b->ExecutionOrder();
    }
    return a->Serial() < b->Serial();
}

}  // namespace

SceneRegistry& SceneRegistry::Get() {
    static SceneRegistry registry;
    return registry;
}

void SceneRegistry::Register(SceneEntity& entity) {
    std::uint32_t slot = 0;
    if (!FreeSlots.empty()) {
        slot = FreeSlots.back();
        FreeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(Slots.size());
        Slots.emplace_back();
    }
    Slots[slot].Entity = &entity;
    entity._slot = slot;
    // A reused slot carries the generation raised by Unregister, which keeps handles to its former
    // entity from resolving to this one.
    entity._generation = Slots[slot].Generation;
    entity._serial = ++NextSerial;
}

void SceneRegistry::Unregister(SceneEntity& entity) {
    Slot& slot = Slots[entity._slot];
    if (slot.Entity == &entity) {
        slot.Entity = nullptr;
        ++slot.Generation;
        FreeSlots.push_back(entity._slot);
    }
}

SceneObject& SceneRegistry::CreateObject(std::string name, SceneObject* parent) {
    Objects.push_back(std::unique_ptr<SceneObject>(new SceneObject(std::move(name))));
    SceneObject& object = *Objects.back();
    // A parentless object must be listed in Roots, and SetParent takes it out of there. SetParent
    // also makes the new object inactive when the parent is.
    Roots.push_back(&object);
    if (parent != nullptr) {
        object.SetParent(parent);
    }
    return object;
}

void SceneRegistry::Attach(Behaviour& behaviour) {
    Added.push_back(&behaviour);
    Unstarted.push_back(&behaviour);
    Log::Guarded([&] { behaviour.Awake(); });
    // Awake may have called SetEnabled or Destroy. Testing `_isOn` prevents a second OnEnable when
    // toggling the flag in Awake already caused one.
    if (!behaviour._destroyed && behaviour._enabled && !behaviour._isOn && behaviour._object->ActiveInScene()) {
        behaviour._isOn = true;
        Log::Guarded([&] { behaviour.OnEnable(); });
    }
}

void SceneRegistry::MergeAdded() {
    if (Added.empty()) {
        return;
    }
    for (Behaviour* behaviour : Added) {
        // Inserting into a sorted list: with orders -10, 0, 5, a newer behaviour of order 0 lands
        // between the 0 and the 5.
        Updating.insert(std::upper_bound(Updating.begin(), Updating.end(), behaviour, UpdatesBefore), behaviour);
    }
    Added.clear();
}

void SceneRegistry::RunStarts() {
    MergeAdded();
    // Behaviours added by a Start are started in the same stage; inactive ones wait for later.
    for (std::size_t i = 0; i < Unstarted.size(); ++i) {
        Behaviour* behaviour = Unstarted[i];
        if (behaviour->_started || behaviour->Destroyed() || !behaviour->ActiveAndEnabled()) {
            continue;
        }
        // Set before the call, so a Start that throws is not run again.
        behaviour->_started = true;
        Log::Guarded([&] { behaviour->Start(); });
    }
    // Behaviours that were inactive stay listed and are tried again at the next start stage.
    std::erase_if(Unstarted, [](const Behaviour* b) { return b->_started; });
    // A second merge lets behaviours added by a Start take part in this frame's updates.
    MergeAdded();
}

void SceneRegistry::RunUpdates(bool late) {
    // Behaviours added meanwhile wait in Added for the next start stage, so this list stays put.
    for (Behaviour* behaviour : Updating) {
        // Tested just before each call, since an earlier update may have disabled or destroyed
        // this one. Destroy leaves `_isOn` set until removal, hence the separate test.
        if (!behaviour->_started || !behaviour->_isOn || behaviour->Destroyed()) {
            continue;
        }
        if (late) {
            Log::Guarded([&] { behaviour->LateUpdate(); });
        } else {
            Log::Guarded([&] { behaviour->Update(); });
        }
    }
}

void SceneRegistry::RemoveDestroyed() {
    // Destruction callbacks may destroy more, so this runs until nothing is left.
    while (!DestroyedObjects.empty() || !DestroyedBehaviours.empty()) {
        std::vector<Behaviour*> behaviours;
        // Swapping empties the member lists, so whatever the callbacks destroy is collected for
        // the next round without disturbing this one.
        behaviours.swap(DestroyedBehaviours);
        std::vector<SceneObject*> objects;
        objects.swap(DestroyedObjects);

        std::vector<Behaviour*> going;
        for (Behaviour* behaviour : behaviours) {
            // A behaviour may have been destroyed alone and its object later in the same frame;
            // counting it here too would run its callbacks twice.
            if (!behaviour->_object->_destroyed) {
                going.push_back(behaviour);  // otherwise it goes with its object
            }
        }
        // Only the topmost destroyed object of a subtree: the rest go with it.
        std::erase_if(objects, [](SceneObject* o) { return o->_parent != nullptr && o->_parent->_destroyed; });
        std::vector<SceneObject*> tree;
        for (SceneObject* top : objects) {
            std::vector<SceneObject*> stack{top};
            while (!stack.empty()) {
                SceneObject* object = stack.back();
                stack.pop_back();
                tree.push_back(object);
                // Pushed in reverse so that the stack pops children in their own order: A and B go
                // in as B, A and come out as A, B, each after its parent.
                for (auto it = object->_children.rbegin(); it != object->_children.rend(); ++it) {
                    stack.push_back(*it);
                }
            }
        }

        // Every OnDisable of this round runs before the first OnDestroy, so those callbacks still
        // find all the others undestroyed. Clearing `_isOn` first keeps OnDisable from running
        // twice.
        for (Behaviour* behaviour : going) {
            if (behaviour->_isOn) {
                behaviour->_isOn = false;
                Log::Guarded([&] { behaviour->OnDisable(); });
            }
        }
        for (SceneObject* object : tree) {
            for (const auto& behaviour : object->_behaviours) {
                if (behaviour->_isOn) {
                    behaviour->_isOn = false;
                    Log::Guarded([&] { behaviour->OnDisable(); });
                }
            }
        }
        for (Behaviour* behaviour : going) {
            // Routines stop before OnDestroy, while their owner still exists.
            RoutineDetail::StopOwnedBy(behaviour);
            Log::Guarded([&] { behaviour->OnDestroy(); });
        }
        for (SceneObject* object : tree) {
            for (std::size_t i = 0; i < object->_behaviours.size(); ++i) {
                Behaviour* behaviour = object->_behaviours[i].get();
                RoutineDetail::StopOwnedBy(behaviour);
                Log::Guarded([&] { behaviour->OnDestroy(); });
            }
        }

        // The tree order mattered only for the callbacks; from here on it serves as a set, sorted
        // by address for binary search.
        std::sort(tree.begin(), tree.end());
        auto inTree = [&](const SceneObject* o) { return std::binary_search(tree.begin(), tree.end(), o); };
        auto gone = [&](Behaviour* b) {
            return std::find(going.begin(), going.end(), b) != going.end() || inTree(b->_object);
        };
        // These lists hold plain pointers and `gone` reads through them, so they are purged before
        // anything is freed.
        std::erase_if(Updating, gone);
        std::erase_if(Added, gone);
        std::erase_if(Unstarted, gone);

        for (Behaviour* behaviour : going) {
            auto& list = behaviour->_object->_behaviours;
            // Erasing the owning pointer deletes the behaviour, and its base destructor
            // unregisters it, so handles read as absent from here on.
            std::erase_if(list, [behaviour](const std::unique_ptr<Behaviour>& b) { return b.get() == behaviour; });
        }
        // Only the top objects need unlinking; links inside a subtree disappear with it.
        for (SceneObject* top : objects) {
            if (top->_parent != nullptr) {
                std::erase(top->_parent->_children, top);
            } else {
                std::erase(Roots, top);
            }
        }
        // Objects destroyed by the callbacks above wait for the next round, which runs theirs.
        std::erase_if(Objects, [&](const std::unique_ptr<SceneObject>& o) { return inTree(o.get()); });
    }
}

SceneRegistry::~SceneRegistry() {
    std::vector<std::unique_ptr<SceneObject>> objects;
    // The objects are freed in the destructor's body because their own destructors call
    // Unregister, which needs the slot table and free list to be still alive.
    objects.swap(Objects);
    objects.clear();
}

void SceneRegistry::Clear() {
    // Destroy only marks and queues, so Roots does not change during this loop; RemoveDestroyed
    // then does the work.
    for (SceneObject* root : Roots) {
        root->Destroy();
    }
    RemoveDestroyed();
    Updating.clear();
    Added.clear();
    Unstarted.clear();
}

}  // namespace tarvik
