#pragma once
// Two small entity classes for container tests: a plain one, and one that owns a string, a vector,
// a map and a shared pointer and counts every construction and destruction, so byte copies, lost
// destructions and double destructions show up as wrong counts (and under AddressSanitizer).
#include "model/Entity.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Process::testing {

// A stand-in for the game state where the code under test only passes it through and never reads
// it (the game state is not part of these tests).
inline TreeGameState& UnusedState() {
    alignas(64) static unsigned char storage[64];
    return *reinterpret_cast<TreeGameState*>(storage);
}

struct PlainEntity : Entity {
    int value = 0;

    PlainEntity() = default;
    explicit PlainEntity(int v) : value(v) {}
};

struct LifeCounts {
    int constructed = 0;
    int destroyed = 0;
    int copied = 0;
    int alive() const { return constructed - destroyed; }
};

struct CountingEntity : Entity {
    static LifeCounts counts;

    std::string name;
    std::vector<int> numbers;
    std::map<int, std::string> tags;
    std::shared_ptr<int> token;

    CountingEntity() : CountingEntity(0) {}
    explicit CountingEntity(int value)
        : name("entity " + std::to_string(value) + " with a name too long for small-string storage"),
          numbers{value, value + 1, value + 2}, tags{{value, name}}, token(std::make_shared<int>(value)) {
        ++counts.constructed;
    }
    CountingEntity(const CountingEntity& other)
        : Entity(other), name(other.name), numbers(other.numbers), tags(other.tags), token(other.token) {
        ++counts.constructed;
        ++counts.copied;
    }
    CountingEntity(CountingEntity&& other) noexcept
        : Entity(other), name(std::move(other.name)), numbers(std::move(other.numbers)),
          tags(std::move(other.tags)), token(std::move(other.token)) {
        ++counts.constructed;
    }
    CountingEntity& operator=(const CountingEntity&) = default;
    CountingEntity& operator=(CountingEntity&&) = default;
    ~CountingEntity() { ++counts.destroyed; }

    // The value the entity was built from, read back through every owned member.
    int value() const { return *token; }
    bool consistent() const {
        return token && numbers == std::vector<int>{*token, *token + 1, *token + 2} && tags.size() == 1 &&
               tags.begin()->first == *token && tags.begin()->second == name;
    }
};

} // namespace Process::testing
