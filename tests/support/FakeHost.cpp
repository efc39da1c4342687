/*
 * Registers the host's pending answers with Stepper for exactly this object's lifetime, because
 * the callback captures this.
 */
#include "support/FakeHost.h"

#include "support/Stepper.h"

namespace ptest {

FakeHost::FakeHost() {
    pendingSource_ = addPendingSource("host answers", [this] { return pendingAnswers(); });
}

FakeHost::~FakeHost() { removePendingSource(pendingSource_); }

}  // namespace ptest
