// What a worker's held PCs share: their texts one after another in large blocks, and the
// strings and lists many of them hold, each kept once and named by a number.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// Where a PC's text is in the store.
struct TextAt {
    uint32_t Block = 0, Offset = 0, Length = 0;
};

// The PCs' texts one after another in large blocks, so that a PC costs its bytes and no
// allocation of its own.
class TextStore {
public:
    TextAt Add(std::string_view text) {
        if (blocks_.empty() || blocks_.back().size() + text.size() > std::max(kBlock, blocks_.back().capacity())) {
            blocks_.emplace_back();
            blocks_.back().reserve(std::max(kBlock, text.size()));
        }
        std::string& block = blocks_.back();
        TextAt at{(uint32_t)(blocks_.size() - 1), (uint32_t)block.size(), (uint32_t)text.size()};
        block.append(text.data(), text.size());
        return at;
    }
    std::string_view At(const TextAt& at) const { return std::string_view(blocks_[at.Block]).substr(at.Offset, at.Length); }

private:
    static constexpr size_t kBlock = 4 << 20;
    std::vector<std::string> blocks_;
};

// Strings, or lists, numbered in the order they were first seen.
template <typename Value>
struct Numbered {
    std::map<Value, uint32_t> Numbers;
    std::vector<const Value*> Values;
    uint32_t Number(const Value& value) {
        auto found = Numbers.emplace(value, (uint32_t)Values.size());
        if (found.second) Values.push_back(&found.first->first);
        return found.first->second;
    }
    const Value& operator[](uint32_t number) const { return *Values[number]; }
    size_t size() const { return Values.size(); }
};

}  // namespace console
