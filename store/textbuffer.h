// A growing text buffer for building many short pieces in a row: appending
// costs a capacity test and a copy, without the checks a std::string makes.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// Copies n bytes; short pieces in two overlapping fixed-size moves, which
// need no call.
inline void copyBytes(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

class TextBuffer {
public:
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    const char* data() const { return data_.get(); }
    char operator[](std::size_t i) const { return data_[i]; }
    std::string_view view() const { return std::string_view(data_.get(), size_); }
    operator std::string_view() const { return view(); }

    void clear() { size_ = 0; }
    // Keeps only the first n bytes (n not above the size).
    void truncate(std::size_t n) { size_ = n; }
    void reserve(std::size_t n) {
        if (n > capacity_) grow(n);
    }
    void swap(TextBuffer& other) noexcept {
        data_.swap(other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    void append(const char* bytes, std::size_t n) {
        if (capacity_ - size_ < n) grow(size_ + n);
        copyBytes(data_.get() + size_, bytes, n);
        size_ += n;
    }
    TextBuffer& operator+=(std::string_view s) {
        append(s.data(), s.size());
        return *this;
    }
    TextBuffer& operator+=(const std::string& s) { return *this += std::string_view(s); }
    TextBuffer& operator+=(char c) {
        if (size_ == capacity_) grow(size_ + 1);
        data_[size_++] = c;
        return *this;
    }

private:
    void grow(std::size_t needed) {
        std::size_t n = capacity_ * 2 > needed ? capacity_ * 2 : needed;
        std::unique_ptr<char[]> bigger(new char[n]);
        if (size_) std::memcpy(bigger.get(), data_.get(), size_);
        data_.swap(bigger);
        capacity_ = n;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};
