// SPDX-License-Identifier: MIT
#include "toolkit/pane/pane.h"

#include "toolkit/pane/composed_pictures.h"
#include "toolkit/pane/device_pixels.h"
#include "toolkit/pane/frame_tiles.h"
#include "toolkit/pane/icon_press.h"
#include "toolkit/pane/pane_keyboard.h"
#include "toolkit/pane/qt_pane.h"
#include "toolkit/pane/repaint_batch.h"
#include "toolkit/platform/fitted_caption.h"
#include "toolkit/platform/qt_bridge.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

namespace tk {

namespace {

QRect pixelRect(Twips left, Twips top, Twips width, Twips height) {
    const int x0 = toPixels(left), y0 = toPixels(top);
    const int x1 = toPixels(left + width), y1 = toPixels(top + height);
    return QRect(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
}

// Lines cover both end points; a line wider than one pixel grows towards smaller coordinates, so a
// 2-pixel border at the top edge stays inside the pane.
QRect lineRect(const Line& line) {
    const int x1 = toPixels(line.x1()), x2 = toPixels(line.x2());
    const int y1 = toPixels(line.y1()), y2 = toPixels(line.y2());
    const int w = std::max(1, line.width());
    const int grow = w / 2;
    if (x1 == x2)
        return QRect(x1 - grow, std::min(y1, y2), w, std::abs(y2 - y1) + 1);
    if (y1 == y2)
        return QRect(std::min(x1, x2), y1 - grow, std::abs(x2 - x1) + 1, w);
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                 QPoint(std::max(x1, x2), std::max(y1, y2)))
        .adjusted(-w, -w, w, w);
}

QRect boundsOf(const Element& element) {
    const PixelRect r = element.bounds();
    return QRect(r.x, r.y, r.width, r.height);
}

PixelRect pixelRectOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// A 1-pixel outline as four filled bands of whole logical pixels: a stroked rectangle loses its
// corners where it starts left of the pane, and at scale 2 a stroke falls unevenly across device
// pixels, while a filled band enlarges exactly.
void fillOutline(QPainter& painter, const QRect& rect, const QColor& colour) {
    const int w = rect.width(), h = rect.height();
    painter.fillRect(QRect(rect.left(), rect.top(), w, 1), colour);
    painter.fillRect(QRect(rect.left(), rect.bottom(), w, 1), colour);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, h), colour);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, h), colour);
}

// The logical pixel under the pointer. At a scale above 1 the pointer sits between logical pixels
// (device pixel 33 at scale 2 is 16.5); rounding would move every hit area half a pixel left.
QPoint pixelAt(const QMouseEvent* event) {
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
PaneListener* listening(PicturePane& pane) {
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

} // namespace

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

    // Compares only the changed elements with what was last painted, so that a frame hidden and
    // shown again repaints nothing, and a real change repaints only its old and new rectangles.
    void sync() {
        if (changed.empty())
            return;
        // An icon that showed the keyboard focus and has gone hands it on to a shown one, in the
        // same repaint; its handlers' changes join this sync instead of posting another.
        ++openBatches;
        keyboard.leaveHiddenIcon();
        --openBatches;
        QRect pending; // rectangles that touch are handed to update() as one
        const auto repaint = [this, &pending](const QRect& rect) {
            if (rect.isEmpty())
                return;
            if (joinable(pending, rect)) {
                pending |= rect;
                return;
            }
            if (!pending.isEmpty())
                update(pending);
            pending = rect;
        };
        for (std::size_t index : changed) {
            Record& record = records[index];
            record.noted = false;
            const Element& element = *pane.elements()[index];
            const Painted now{element.visible() ? record.bounds : QRect(), element.look()};
            if (now == record.painted)
                continue;
            repaint(record.painted.rect);
            repaint(now.rect);
            record.painted = now;
        }
        if (!pending.isEmpty())
            update(pending);
        changed.clear();
        if (PaneListener* listener = listening(pane))
            listener->changed();
    }

    // True when the two rectangles together are one rectangle, so that repainting that rectangle
    // repaints exactly what repainting both would: a frame moving to the next icon.
    static bool joinable(const QRect& a, const QRect& b) {
        if (a.isEmpty())
            return true;
        const bool rows = a.top() == b.top() && a.bottom() == b.bottom() &&
                          a.left() <= b.right() + 1 && b.left() <= a.right() + 1;
        const bool columns = a.left() == b.left() && a.right() == b.right() &&
                             a.top() <= b.bottom() + 1 && b.top() <= a.bottom() + 1;
        return rows || columns;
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

    void decodeTheRest() {
        for (int index = 1; index <= PictureList::Count; ++index)
            pixmap(Picture{index});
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

    void paintEvent(QPaintEvent* event) override {
        if (recording)
            for (const QRect& r : event->region())
                paintLog.push_back({r.x(), r.y(), r.width(), r.height()});
        // The painter is already clipped to the region, and every element draws inside its own
        // bounds, so neither needs a clip of its own.
        QPainter painter(this);
        // Pictures are enlarged pixel by pixel at every scale, never blended.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Looked up once: the widget's palette() asks which window is active on every call.
        const QPalette& colours = palette();
        const QPaintDevice* target =
            painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
        const QImage* image = target && target->devType() == QInternal::Image
                                  ? static_cast<const QImage*>(target)
                                  : nullptr;
        const PaintState state{colours, resolveColour(SysColour::ButtonFace, colours),
                               image ? image->format() : QImage::Format_Invalid,
                               image && image->devicePixelRatio() == 1.0,
                               DevicePixels::needed(painter)};
        const QRect& box = event->rect();
        // A region of one rectangle is its bounding box, which the test below has already asked.
        const bool oneRect = event->region().rectCount() == 1;
        painter.fillRect(rect(), state.face);
        if (!restPosted) {
            restPosted = true;
            QMetaObject::invokeMethod(
                this, [this] { decodeTheRest(); }, Qt::QueuedConnection);
        }
        const auto& elements = pane.elements();
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            const Element& element = **it;
            const QRect& bounds = boundsAt(element);
            const bool nearby = bounds.left() <= box.right() && bounds.right() >= box.left() &&
                                bounds.top() <= box.bottom() && bounds.bottom() >= box.top();
            if (element.visible() && nearby && (oneRect || event->region().intersects(bounds))) {
                ElementPainter paint{*this, painter, state, bounds};
                element.paint(paint);
            }
        }
    }

    bool event(QEvent* event) override {
        // A message box or a picker that blocked the window has closed. Qt then enters the strip
        // where it last saw the pointer, which the strip heard nothing of while the box was up;
        // until the strip hears of the pointer again, an entry there is that one. Where Qt does
        // not follow the pointer (Qt 6.8 on Wayland) no such entry comes, and the next one is the
        // pointer's own, somewhere else: that one counts.
        if (event->type() == QEvent::WindowUnblocked) {
            enteringUnblocked = true;
            unblockedAt = QCursor::pos();
        }
        return keyboard.handle(event) || QWidget::event(event);
    }

    // The pointer can come to rest over the strip without moving over it: the window appears under
    // it, a popup over it closes, the strip is shown beneath it. Some window systems then send no
    // move at all, only the entry, so the entry counts as a move to where the pointer is; where a
    // move follows, it finds everything already as it leaves it. Not so the entry that comes back
    // from a box that blocked the window: the pointer rested, or moved where the strip could not
    // hear it, and what the strip shows waits for the next move ("Click Cut" took cut's frame
    // away).
    void enterEvent(QEnterEvent* event) override {
        QWidget::enterEvent(event);
        if (std::exchange(enteringUnblocked, false) &&
            event->globalPosition().toPoint() == unblockedAt)
            return;
        const QPointF at = event->position();
        if (!rect().contains(QPoint(int(std::floor(at.x())), int(std::floor(at.y())))))
            return;
        QMouseEvent move(QEvent::MouseMove, at, event->globalPosition(), Qt::NoButton,
                         QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
        mouseMoveEvent(&move);
    }

    void changeEvent(QEvent* event) override {
        // System colours follow the desktop theme.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
            update();
        QWidget::changeEvent(event);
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

    void watchReleases(bool on) {
        if (on)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    void mousePressEvent(QMouseEvent* event) override {
        enteringUnblocked = false;
        RepaintBatch batch(&pane);
        press.press(*this, *event, buttonCode(int(event->button())),
                    event->buttons() == event->button());
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        RepaintBatch batch(&pane);
        press.doublePress(*this, *event, buttonCode(int(event->button())),
                          event->buttons() == event->button());
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        enteringUnblocked = false;
        RepaintBatch batch(&pane);
        press.move(*this, *event, event->buttons() != Qt::NoButton);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        enteringUnblocked = false;
        RepaintBatch batch(&pane);
        press.release(*this, *event, buttonCode(int(event->button())),
                      event->buttons() != Qt::NoButton);
    }

    void hideEvent(QHideEvent* event) override {
        // Shown again, the strip comes under the pointer: that entry counts.
        enteringUnblocked = false;
        press.lost(*this);
        QWidget::hideEvent(event);
    }

    // Qt holds back a held button's leave until its release, so a leave during a capture means
    // something else took the pointer: the popup the press opened, under the window system's own
    // grab. That grab may swallow the release, leaving Qt's buttons held, and the entry after the
    // popup would then go on routing to the press's element instead of what lies under the pointer.
    void leaveEvent(QEvent* event) override {
        enteringUnblocked = false;
        press.lost(*this);
        QWidget::leaveEvent(event);
    }

    // Qt may hand the release of a press it routed here to another widget, or to none at all
    // (a popup that was open, or a press while another button was held). Once a release has been
    // handled wherever it went, a capture with no button left held is over.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (press.capturing() && QGuiApplication::mouseButtons() == Qt::NoButton)
                        press.lost(*this);
                },
                Qt::QueuedConnection);
        return false;
    }
};

PixelRect Image::bounds() const {
    return {toPixels(left()), toPixels(top()), 16, 16};
}

void Image::paint(ElementPainter& p) const {
    const Picture shown = picture();
    const int index = shown.index;
    if (index == 0)
        return;
    const QPixmap& picture = p.pane.pixmap(shown);
    // A picture over one colour is copied as composed for that colour, not blended anew.
    const std::optional<QRgb> ground = p.state.format == QImage::Format_Invalid
                                           ? std::nullopt
                                           : p.pane.groundUnder(*this, p.rect, p.state);
    const QImage* composed =
        ground ? p.pane.composedPictures.over(std::size_t(index), picture, *ground, p.state.format)
               : nullptr;
    if (p.state.fractional)
        p.pane.devicePixels.draw(p.painter, p.rect.topLeft(),
                                 composed ? *composed : picture.toImage());
    else if (composed)
        p.painter.drawImage(p.rect.topLeft(), *composed);
    else
        p.painter.drawPixmap(p.rect.topLeft(), picture);
}

PixelRect Line::bounds() const {
    return pixelRectOf(lineRect(*this));
}

void Line::paint(ElementPainter& p) const {
    const QColor colour = resolveColour(colour_, p.state.colours);
    const bool straight = toPixels(x1_) == toPixels(x2_) || toPixels(y1_) == toPixels(y2_);
    if (straight) {
        p.painter.fillRect(p.rect, colour);
    } else {
        p.painter.setPen(QPen(colour, width_));
        p.painter.drawLine(toPixels(x1_), toPixels(y1_), toPixels(x2_), toPixels(y2_));
    }
}

PixelRect Shape::bounds() const {
    return pixelRectOf(pixelRect(left(), top(), width_, height_));
}

void Outline::paint(ElementPainter& p) const {
    fillOutline(p.painter, p.rect, resolveColour(backColor(), p.state.colours));
}

void HighlightFrame::paint(ElementPainter& p) const {
    const QRect& rect = p.rect;
    const QColor fill = resolveColour(backColor(), p.state.colours);
    const QColor edge = resolveColour(SysColour::WindowText, p.state.colours);
    // Two fills, the edge over the whole rectangle and the fill inside it, give the pixels of a
    // fill under four bands at half the cost, as long as neither colour lets the other through.
    if (fill.alpha() == 255 && edge.alpha() == 255 && rect.width() > 2 && rect.height() > 2) {
        // Copied whole where a pixel is a pixel; scaled, the fills fall on device pixels as the
        // rest of the strip's do.
        if (const QImage* tile =
                p.state.unscaled
                    ? p.pane.frameTiles.frame(rect.size(), edge.rgb(), fill.rgb(), p.state.format)
                    : nullptr) {
            p.painter.drawImage(rect.topLeft(), *tile);
            return;
        }
        p.painter.fillRect(rect, edge);
        p.painter.fillRect(rect.adjusted(1, 1, -1, -1), fill);
    } else {
        p.painter.fillRect(rect, fill);
        fillOutline(p.painter, rect, edge);
    }
}

PixelRect Label::bounds() const {
    return pixelRectOf(pixelRect(left(), top(), width_, height_));
}

void Label::paint(ElementPainter& p) const {
    const QString caption = toQString(caption_);
    p.painter.setPen(resolveColour(SysColour::ButtonText, p.state.colours));
    p.pane.captions[this].draw(p.painter, p.rect, p.pane.font(), caption);
}

void Element::changed(bool moved) {
    pane_.elementChanged(index_, moved);
}

PicturePane::PicturePane(Twips height) : height_(height), impl_(std::make_unique<Impl>(*this)) {}

// The widget goes first: what assistive technology holds of the elements goes with it.
PicturePane::~PicturePane() {
    impl_.reset();
}

void PicturePane::elementChanged(std::size_t index, bool moved) {
    impl_->note(index, moved);
}

void PicturePane::openBatch() {
    ++impl_->openBatches;
}

void PicturePane::closeBatch() {
    // Most batches note nothing: the move stayed where nothing changes.
    if (--impl_->openBatches == 0 && !impl_->changed.empty())
        impl_->sync();
}

void PicturePane::syncNow() {
    impl_->sync();
}

template <typename T, typename... Args> T& PicturePane::add(std::string name, Args&&... args) {
    auto element = std::make_unique<T>(*this, std::move(name), std::forward<Args>(args)...);
    T& added = *element;
    added.index_ = elements_.size();
    elements_.push_back(std::move(element));
    impl_->records.push_back({});
    impl_->changed.reserve(elements_.size());
    if (added.takesPointer())
        impl_->pointerTakers.push_back(added.index_);
    impl_->note(added.index_, true);
    return added;
}

Image& PicturePane::addImage(std::string name, Twips left, Twips top, Picture picture) {
    return add<Image>(std::move(name), left, top, picture);
}

Line& PicturePane::addLine(std::string name, Twips x1, Twips y1, Twips x2, Twips y2, Colour colour,
                           int width) {
    return add<Line>(std::move(name), x1, y1, x2, y2, colour, width);
}

Shape& PicturePane::addOutline(std::string name, Twips left, Twips top, Twips width, Twips height,
                               Colour border) {
    return add<Outline>(std::move(name), left, top, width, height, border);
}

Shape& PicturePane::addFrame(std::string name, Twips left, Twips top, Twips width, Twips height,
                             Colour fill) {
    return add<HighlightFrame>(std::move(name), left, top, width, height, fill);
}

Label& PicturePane::addLabel(std::string name, Twips left, Twips top, Twips width, Twips height,
                             std::string caption) {
    return add<Label>(std::move(name), left, top, width, height, std::move(caption));
}

bool PicturePane::visible() const {
    return !impl_->isHidden();
}

void PicturePane::setVisible(bool visible) {
    const bool hadFocus = impl_->hasFocus();
    impl_->setVisible(visible);
    // Qt passes the focus of a hidden widget only to another tab stop; with none left in the
    // window the hidden strip would go on taking the keys. The window itself takes it then.
    if (!visible && hadFocus && impl_->hasFocus())
        impl_->window()->setFocus(Qt::OtherFocusReason);
}

Element* PicturePane::elementAt(int x, int y) const {
    // Runs on every move: the rectangles first, since they lie side by side in one array.
    const auto& records = impl_->records;
    for (std::size_t index : impl_->pointerTakers) {
        const QRect& r = records[index].bounds;
        if (x < r.left() || x > r.right() || y < r.top() || y > r.bottom())
            continue;
        if (Element& element = *elements_[index]; element.visible())
            return &element;
    }
    return nullptr;
}

const std::vector<PixelRect>& PicturePane::paintLog() const {
    return impl_->paintLog;
}

void PicturePane::recordPaints() {
    impl_->recording = true;
    impl_->paintLog.clear();
}

const std::string& PicturePane::accessibleName() const {
    return accessibleName_;
}

void PicturePane::setAccessibleName(std::string_view name) {
    accessibleName_ = std::string(name);
    impl_->setAccessibleName(toQString(name));
}

Image* PicturePane::focusIcon() const {
    return impl_->keyboard.focusIcon();
}

bool PicturePane::showsFocus() const {
    return impl_->keyboard.showsFocus();
}

QWidget* widgetOf(PicturePane& pane) {
    return &pane.impl();
}

QRect elementRect(const Element& element) {
    return boundsOf(element);
}

// Qt hands over any object, as its accessibility factory does: only the object's type tells a pane.
PicturePane* paneOf(QObject* object) {
    auto* impl = dynamic_cast<PicturePane::Impl*>(object);
    return impl ? &impl->pane : nullptr;
}

PaneListener* listenerOf(PicturePane& pane) {
    return listening(pane);
}

PaneKeyboard& keyboardOf(PicturePane& pane) {
    return pane.impl().keyboard;
}

std::vector<Element*> shownElements(const PicturePane& pane) {
    std::vector<Element*> shown;
    for (const auto& element : pane.elements())
        if (element->visible() && element->takesPointer())
            shown.push_back(element.get());
    std::stable_sort(shown.begin(), shown.end(), [](const Element* a, const Element* b) {
        return boundsOf(*a).left() < boundsOf(*b).left();
    });
    return shown;
}

std::vector<Image*> shownIcons(const PicturePane& pane) {
    std::vector<Image*> icons;
    for (Element* element : shownElements(pane))
        if (Image* icon = element->asIcon())
            icons.push_back(icon);
    return icons;
}

} // namespace tk
