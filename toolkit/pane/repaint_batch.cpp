// SPDX-License-Identifier: MIT
#include "toolkit/pane/repaint_batch.h"

#include "toolkit/pane/pane.h"

namespace tk {

// Brackets a scope with the pane's openBatch and closeBatch, lending itself to any current session
// so noted changes can be synced early.
RepaintBatch::RepaintBatch(PicturePane* pane) : pane_(pane) {
    if (!pane_)
        return;
    pane_->openBatch();
    if ((session_ = Session::current()))
        session_->holdWork(*this);
}

RepaintBatch::~RepaintBatch() {
    if (!pane_)
        return;
    if (session_)
        session_->releaseWork(*this);
    pane_->closeBatch();
}

// The session is handed only batches that have a pane, so its call finds pane_ set; the batch
// stays open afterwards.
void RepaintBatch::finishNow() {
    pane_->syncNow();
}

} // namespace tk
