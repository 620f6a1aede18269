#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvio::aprs {

/// A hash map from text keys to values for the station table: the entries lie side by side
/// in one vector, found through an open-addressing index of 8-byte slots (linear probing, at
/// most half full), so a lookup in a large table touches few cache lines. Inserting may move
/// entries (references and views into them end); erasing rebuilds the index (RemoveIf is meant
/// for occasional pruning).
template <class Value>
class TextMap {
public:
    struct Entry {
        std::string key;
        Value value;
    };

    Value* Find(std::string_view key)
    {
        const std::size_t at = Locate(key, Hash(key));
        return slots_.empty() || slots_[at].entry == 0 ? nullptr : &entries_[slots_[at].entry - 1].value;
    }
    const Value* Find(std::string_view key) const { return const_cast<TextMap*>(this)->Find(key); }

    /// The value of key, made (default-constructed) when missing.
    Value& FindOrInsert(std::string_view key)
    {
        if (2 * (entries_.size() + 1) > slots_.size())
            Rebuild(slots_.empty() ? 16 : 2 * slots_.size());
        const std::uint64_t hash = Hash(key);
        const std::size_t at = Locate(key, hash);
        if (slots_[at].entry == 0) {
            entries_.push_back(Entry{std::string(key), Value{}});
            slots_[at] = Slot{Tag(hash), static_cast<std::uint32_t>(entries_.size())};
        }
        return entries_[slots_[at].entry - 1].value;
    }

    /// Removes every entry for which remove(key, value) is true.
    template <class Predicate>
    void RemoveIf(Predicate remove)
    {
        const std::size_t before = entries_.size();
        std::erase_if(entries_, [&](const Entry& entry) { return remove(entry.key, entry.value); });
        if (entries_.size() != before)
            Rebuild(slots_.size());
    }

    std::size_t Size() const { return entries_.size(); }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    struct Slot {
        std::uint32_t tag = 0;   ///< high half of the key's hash
        std::uint32_t entry = 0; ///< index into entries_ plus one; 0 = empty
    };

    static std::uint64_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
    static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    /// The slot holding key, or the empty slot where it would go. slots_ must not be full.
    std::size_t Locate(std::string_view key, std::uint64_t hash) const
    {
        if (slots_.empty())
            return 0;
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = Tag(hash);
        std::size_t at = static_cast<std::size_t>(hash) & mask;
        while (slots_[at].entry != 0 &&
               (slots_[at].tag != tag || entries_[slots_[at].entry - 1].key != key))
            at = (at + 1) & mask;
        return at;
    }

    /// Makes a fresh index of size slots (a power of two) for the entries.
    void Rebuild(std::size_t size)
    {
        slots_.assign(size, Slot{});
        const std::size_t mask = size - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const std::uint64_t hash = Hash(entries_[i].key);
            std::size_t at = static_cast<std::size_t>(hash) & mask;
            while (slots_[at].entry != 0)
                at = (at + 1) & mask;
            slots_[at] = Slot{Tag(hash), static_cast<std::uint32_t>(i + 1)};
        }
    }

    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
};

} // namespace tarvio::aprs
