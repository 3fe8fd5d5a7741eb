// The objects of one kind that a program names by small numbers of its own
// choosing (windows, images, sprites, 3D sprites, movies, libraries ...):
// making an object under a number in use frees the old one first, a missing
// number finds nothing, and the end routine frees them all. Each object
// stays at one address while it lives, so records may point at each other.
#pragma once

#include <map>
#include <memory>
#include <utility>

namespace tinydesk {

template <typename Object>
class NumberedTable {
public:
    // What freeing an object does first (a drawing on its picture ends, its
    // device closes ...); nullptr for nothing.
    using Release = void (*)(int number, Object& object);

    explicit NumberedTable(Release release = nullptr) : release_(release) {}
    NumberedTable(const NumberedTable&) = delete;
    NumberedTable& operator=(const NumberedTable&) = delete;
    ~NumberedTable() = default;  // at exit the objects go without their release steps

    // Frees the object under `number`, if any, and puts a new one there.
    Object& create(int number) { return put(number, std::make_unique<Object>()); }
    Object& put(int number, std::unique_ptr<Object> object) {
        free(number);
        Object& placed = *object;
        objects_[number] = std::move(object);
        return placed;
    }

    // The object under `number`, or nullptr.
    Object* find(int number) const {
        const auto found = objects_.find(number);
        return found == objects_.end() ? nullptr : found->second.get();
    }

    // The first object (by number) for which `test` holds, or nullptr.
    template <typename Test>
    Object* find_if(Test test) const {
        for (const auto& [number, object] : objects_) {
            if (test(*object)) return object.get();
        }
        return nullptr;
    }

    // Frees the object under `number`; a missing number does nothing.
    void free(int number) {
        const auto found = objects_.find(number);
        if (found == objects_.end()) return;
        // Taken out first: a release step that looks the number up finds nothing.
        std::unique_ptr<Object> object = std::move(found->second);
        objects_.erase(found);
        if (release_ != nullptr) release_(number, *object);
    }

    // The end routine's step, lowest number first.
    void free_all() {
        while (!objects_.empty()) free(objects_.begin()->first);
    }

    bool empty() const { return objects_.empty(); }
    std::size_t size() const { return objects_.size(); }
    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

private:
    Release release_;
    std::map<int, std::unique_ptr<Object>> objects_;
};

}  // namespace tinydesk
