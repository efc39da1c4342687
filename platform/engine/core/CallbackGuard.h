#pragma once
// Keeps a node and all its ancestors alive for the guard's lifetime. Wrap every callback that runs
// for a node in one: a node that removes itself or its parent from its own handler then dies when
// the handler returns, not inside it.
#include <cstddef>
#include <vector>

namespace engine {

class Node;

class CallbackGuard {
public:
    explicit CallbackGuard(Node* node);
    ~CallbackGuard();
    CallbackGuard(const CallbackGuard&) = delete;
    CallbackGuard& operator=(const CallbackGuard&) = delete;

private:
    static constexpr size_t kInline = 12;
    Node* inline_[kInline];
    std::vector<Node*> more_;
    size_t count_ = 0;
};

}  // namespace engine
