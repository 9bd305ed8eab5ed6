#pragma once

// The field types of stored and transmitted records. All have alignment 1, so a struct made of them has
// exactly the layout of its bytes on disk, with no packing pragma.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// An integer or enumeration stored with its low byte first. It reads and assigns like a plain T.
template <typename T>
class LittleEndian {
public:
    constexpr LittleEndian() = default;
    constexpr LittleEndian(T value)
    {
        for (size_t i = 0; i < sizeof(T); ++i)
            Bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    }

    constexpr T Value() const
    {
        uint64_t value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            value |= uint64_t{Bytes[i]} << (8 * i);
        return static_cast<T>(value);
    }
    constexpr operator T() const { return Value(); }

    constexpr LittleEndian& operator+=(T other) { return *this = static_cast<T>(Value() + other); }
    constexpr LittleEndian& operator-=(T other) { return *this = static_cast<T>(Value() - other); }
    constexpr LittleEndian& operator|=(T other) { return *this = static_cast<T>(Value() | other); }
    constexpr LittleEndian& operator&=(T other) { return *this = static_cast<T>(Value() & other); }
    constexpr LittleEndian& operator++() { return *this += 1; }
    constexpr LittleEndian& operator--() { return *this -= 1; }

private:
    uint8_t Bytes[sizeof(T)]{};
};

using le16 = LittleEndian<uint16_t>;
using le32 = LittleEndian<uint32_t>;

// A text field of N bytes. Assignment cuts to N - 1 characters and zero-fills; reading stops at the
// first NUL and never runs past the field, whatever a file held.
template <size_t N>
class FixedString {
public:
    static constexpr size_t MaxLength = N - 1;

    constexpr FixedString() = default;
    explicit FixedString(std::string_view text) { Assign(text, MaxLength); }

    FixedString& operator=(std::string_view text)
    {
        Assign(text, MaxLength);
        return *this;
    }

    // For the formats whose text may fill the whole field, with no NUL behind it.
    void AssignUnterminated(std::string_view text) { Assign(text, N); }

    std::string_view View() const { return {Bytes, strnlen(Bytes, N)}; }
    std::string Str() const { return std::string(View()); }
    operator std::string_view() const { return View(); }

    bool empty() const { return Bytes[0] == '\0'; }
    size_t size() const { return View().size(); }
    void clear() { Assign({}, 0); }

    friend bool operator==(const FixedString& field, std::string_view text) { return field.View() == text; }
    friend bool operator==(const FixedString& a, const FixedString& b) { return a.View() == b.View(); }

private:
    void Assign(std::string_view text, size_t limit)
    {
        text = text.substr(0, std::min(text.find('\0'), limit));
        if (!text.empty())
            std::memmove(Bytes, text.data(), text.size()); // the text may be a part of this very field
        std::memset(Bytes + text.size(), 0, N - text.size());
    }

    char Bytes[N]{};
};

// A struct whose memory is its stored form.
template <typename T>
concept Record = std::is_trivially_copyable_v<T> && alignof(T) == 1;

template <Record T>
std::string_view AsBytes(const T& record)
{
    return {reinterpret_cast<const char*>(&record), sizeof(T)};
}

// The record at the start of `bytes`. What a short text does not cover reads as zero.
template <Record T>
T FromBytes(std::string_view bytes)
{
    T record;
    std::memset(static_cast<void*>(&record), 0, sizeof(T));
    bytes.copy(reinterpret_cast<char*>(&record), sizeof(T));
    return record;
}
