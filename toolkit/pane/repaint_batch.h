// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/platform/session.h"

namespace tk {

class PicturePane;

// While a batch is open, changes to a pane's elements are only noted; closing the batch repaints
// what really changed. A handler that hides a frame and shows it again thus costs nothing beyond
// itself: nothing is posted and the event loop is not woken. Changes made outside any batch are
// gathered by one deferred check instead.
class RepaintBatch final : public HeldWork {
  public:
    explicit RepaintBatch(PicturePane* pane); // null: nothing to batch
    ~RepaintBatch();
    RepaintBatch(const RepaintBatch&) = delete;
    RepaintBatch& operator=(const RepaintBatch&) = delete;

    // Before a modal loop starts inside a handler: what the batch noted is repainted now, so that
    // it shows while the dialog is up.
    void finishNow() override;

  private:
    PicturePane* pane_;
    Session* session_ = nullptr;
};

} // namespace tk
