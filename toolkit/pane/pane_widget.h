// SPDX-License-Identifier: MIT
#pragma once

// The pane's widget, PicturePane::Impl, for the files that make it up: pane.cpp builds the pane and
// answers for it, pane_events.cpp routes the pointer to its elements, pane_repaints.cpp batches
// their changes into repaints, pane_painting.cpp paints them.

#include "toolkit/pane/composed_pictures.h"
#include "toolkit/pane/device_pixels.h"
#include "toolkit/pane/frame_tiles.h"
#include "toolkit/pane/icon_press.h"
#include "toolkit/pane/pane.h"
#include "toolkit/pane/pane_keyboard.h"
#include "toolkit/platform/fitted_caption.h"
#include "toolkit/platform/qt_bridge.h"

#include <QAccessible>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <array>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

class QEnterEvent;
class QPaintEvent;
class QPainter;
class QPalette;

namespace tk {

inline QRect boundsOf(const Element& element) {
    const PixelRect r = element.bounds();
    return QRect(r.x, r.y, r.width, r.height);
}

// The logical pixel under the pointer. At a scale above 1 the pointer sits between logical pixels
// (device pixel 33 at scale 2 is 16.5); rounding would move every hit area half a pixel left.
inline QPoint pixelAt(const QMouseEvent* event) {
    const QPointF pos = event->position();
    // Rounds down as std::floor does, in a few instructions where the library call takes tens.
    const auto down = [](double v) {
        const int truncated = int(v);
        return truncated > v ? truncated - 1 : truncated;
    };
    return QPoint(down(pos.x()), down(pos.y()));
}

// Who hears of the pane's changes while assistive technology listens. Inline: it runs after every
// pointer event, and Qt keeps the pane's accessible view even while nothing listens.
inline PaneListener* listening(PicturePane& pane) {
    if (!QAccessible::isActive())
        return nullptr;
    // Asking Qt for the pane's accessible view makes it, and it listens from then on.
    if (!pane.listener())
        QAccessible::queryAccessibleInterface(widgetOf(pane));
    return pane.listener();
}

struct Painted {
    QRect rect; // empty when the element was not visible
    quint64 look = 0;
    bool operator==(const Painted&) const = default;
};

// What one paint needs to know of the whole pane.
struct PaintState {
    const QPalette& colours;
    QColor face;           // the strip's background
    QImage::Format format; // of the image painted into; invalid if it is not one
    bool unscaled;         // one pixel of that image to a logical pixel
    bool fractional;       // at a scale that is not a whole number: see DevicePixels
};

// What an element paints with: the pane's painter, its colours, pictures and font, and the
// element's own bounds.
class ElementPainter {
  public:
    PicturePane::Impl& pane;
    QPainter& painter;
    const PaintState& state;
    const QRect& rect;
};

struct PicturePane::Impl : QWidget {
    explicit Impl(PicturePane& owner) : pane(owner) {
        setMouseTracking(true);
        setContextMenuPolicy(Qt::PreventContextMenu);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedHeight(toPixels(owner.height()));
        // Tab reaches it; a click does not, so pointing alone never shows a keyboard focus.
        setFocusPolicy(Qt::TabFocus);
    }

    // What the pane knows of one element between repaints.
    struct Record {
        Painted painted;    // as last handed to update()
        QRect bounds;       // where the element is now, shown or not
        bool noted = false; // listed in `changed` since the last sync
    };

    PicturePane& pane;
    IconPress press{pane};
    PaneKeyboard keyboard{pane, *this, press};
    std::vector<Record> records; // one per element, in stacking order
    // The elements changed since the last sync: at most one entry each, in room reserved up front.
    std::vector<std::size_t> changed;
    std::vector<std::size_t> pointerTakers; // the images and labels, front first
    // Decoded when first drawn, and the rest right after the first paint, so that the start
    // decodes only the pictures it shows and no hover or press waits for one.
    std::array<QPixmap, PictureList::Count + 1> pixmaps;
    std::array<bool, PictureList::Count + 1> decoded{};
    bool restPosted = false;
    ComposedPictures composedPictures;
    FrameTiles frameTiles;
    DevicePixels devicePixels;
    std::unordered_map<const Label*, FittedCaption> captions; // as each label last drew its own
    bool recording = false;
    std::vector<PixelRect> paintLog;
    int openBatches = 0;
    bool syncPosted = false;
    bool enteringUnblocked = false; // unblocked, and no pointer event since; see event()
    QPoint unblockedAt;             // where Qt had the pointer then

    void note(std::size_t index, bool moved) {
        Record& record = records[index];
        if (moved)
            record.bounds = boundsOf(*pane.elements()[index]);
        if (!record.noted) {
            record.noted = true;
            changed.push_back(index);
        }
        // Inside a handler the batch's close syncs; elsewhere one deferred check gathers them all.
        if (openBatches == 0 && !syncPosted) {
            syncPosted = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    syncPosted = false;
                    sync();
                },
                Qt::QueuedConnection);
        }
    }

    const QRect& boundsAt(const Element& element) const { return records[element.index_].bounds; }

    const QPixmap& pixmap(Picture picture) {
        // Slot 0, never filled, stands for no picture.
        const auto index = picture.index >= 1 && picture.index <= PictureList::Count
                               ? static_cast<std::size_t>(picture.index)
                               : std::size_t{0};
        if (!decoded[index]) {
            decoded[index] = true;
            pixmaps[index] = loadPicture(picture);
        }
        return pixmaps[index];
    }

    // The one colour that lies under the whole of an image when it is drawn, if there is one: the
    // nearest element behind it that overlaps it is a frame whose opaque fill covers it, or nothing
    // overlaps it and the strip's face shows.
    std::optional<QRgb> groundUnder(const Element& image, const QRect& rect,
                                    const PaintState& state) const {
        const auto& elements = pane.elements();
        for (std::size_t j = image.index_ + 1; j < elements.size(); ++j) {
            const Element& behind = *elements[j];
            const QRect& bounds = records[j].bounds;
            const bool overlaps = bounds.left() <= rect.right() && bounds.right() >= rect.left() &&
                                  bounds.top() <= rect.bottom() && bounds.bottom() >= rect.top();
            if (!overlaps || !behind.visible())
                continue;
            const std::optional<Colour> inside = behind.fill();
            if (!inside || !bounds.adjusted(1, 1, -1, -1).contains(rect))
                return std::nullopt;
            const QColor fill = resolveColour(*inside, state.colours);
            return fill.alpha() == 255 ? std::optional<QRgb>(fill.rgb()) : std::nullopt;
        }
        return state.face.alpha() == 255 ? std::optional<QRgb>(state.face.rgb()) : std::nullopt;
    }

    // What IconPress asks of the pane for the event it is handed.
    MouseEvent eventFor(const QMouseEvent& event, Element* element, int button) const {
        MouseEvent e;
        e.button = button;
        e.shift = shiftCode(int(event.modifiers()));
        const QPointF pos = event.position();
        QPoint origin;
        if (element)
            origin = boundsAt(*element).topLeft();
        e.x = Twips((pos.x() - origin.x()) * TwipsPerPixel);
        e.y = Twips((pos.y() - origin.y()) * TwipsPerPixel);
        return e;
    }

    Element* under(const QMouseEvent& event) const {
        const QPoint pos = pixelAt(&event);
        return pane.elementAt(pos.x(), pos.y());
    }

    bool overPane(const QMouseEvent& event) const { return rect().contains(pixelAt(&event)); }

    // Routing the pointer and the keyboard to the elements: pane_events.cpp.
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void changeEvent(QEvent* event) override;
    void watchReleases(bool on);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject*, QEvent* event) override;

    // Batching changes into repaints: pane_repaints.cpp.
    void sync();
    static bool joinable(const QRect& a, const QRect& b);

    // Painting: pane_painting.cpp.
    void decodeTheRest();
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tk
