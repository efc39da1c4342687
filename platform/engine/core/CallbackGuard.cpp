#include "engine/core/CallbackGuard.h"

#include "engine/core/Node.h"

namespace engine {

CallbackGuard::CallbackGuard(Node* node) {
    for (Node* n = node; n; n = n->getParent()) {
        n->retain();
        if (count_ < kInline)
            inline_[count_] = n;
        else
            more_.push_back(n);
        ++count_;
    }
}

CallbackGuard::~CallbackGuard() {
    // Innermost first: a node the callback detached dies before the ancestors it no longer has.
    for (size_t i = 0; i < count_; ++i) (i < kInline ? inline_[i] : more_[i - kInline])->release();
}

}  // namespace engine
