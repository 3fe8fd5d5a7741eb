// Arrays of one or two dimensions: an array with upper bound n has the n + 1
// elements 0..n, all zero at first; (n, m) is stored row by row, element
// (i, j) at i * (m + 1) + j. No index is range-tested.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

namespace tinydesk {

template <class T>
class Array {
public:
    T& operator[](long index) { return elements_[static_cast<std::size_t>(index)]; }
    T& operator()(long i, long j) { return elements_[static_cast<std::size_t>(i * columns_ + j)]; }
    T* data() { return elements_.data(); }
    bool empty() const { return elements_.empty(); }

    // Replaces the array with a new zeroed one; false when there is no memory.
    bool allocate(long rows, long columns) {
        elements_.clear();
        elements_.shrink_to_fit();
        if (rows <= 0 || columns <= 0) return false;
        try {
            elements_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), T{});
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        columns_ = columns;
        return true;
    }

private:
    std::vector<T> elements_;
    long columns_ = 1;
};

// Declares array with upper bound n: non-zero on success.
template <class T>
int runtime_array_alloc(Array<T>& array, long n) {
    return array.allocate(n + 1, 1);
}

// Declares array with upper bounds (n, m): non-zero on success.
template <class T>
int runtime_array_alloc_multi(Array<T>& array, long n, long m) {
    return array.allocate(n + 1, m + 1);
}

}  // namespace tinydesk
