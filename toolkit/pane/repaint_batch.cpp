// SPDX-License-Identifier: MIT
#include "toolkit/pane/repaint_batch.h"

#include "toolkit/pane/pane.h"
#include "toolkit/platform/application.h"

namespace tk {

RepaintBatch::RepaintBatch(PicturePane* pane) : pane_(pane) {
    if (!pane_)
        return;
    pane_->openBatch();
    if (Application* app = Application::current()) {
        outer_ = app->openBatches_;
        app->openBatches_ = this;
    }
}

RepaintBatch::~RepaintBatch() {
    if (!pane_)
        return;
    if (Application* app = Application::current(); app && app->openBatches_ == this)
        app->openBatches_ = outer_;
    pane_->closeBatch();
}

void RepaintBatch::flushOpen() {
    const Application* app = Application::current();
    for (RepaintBatch* batch = app ? app->openBatches_ : nullptr; batch; batch = batch->outer_)
        batch->pane_->syncNow();
}

} // namespace tk
