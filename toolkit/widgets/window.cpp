// SPDX-License-Identifier: MIT
#include "toolkit/widgets/window.h"

#include "toolkit/widgets/announcement.h"

#include "toolkit/platform/fixed_frame.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/platform/window_system.h"
#include "toolkit/widgets/qt_controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace tk {

namespace {

QMargins frameMarginsOf(const QWidget& w) {
    const QRect inner = w.geometry(), outer = w.frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

constexpr Qt::WindowFlags DialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

} // namespace

// The Qt window; it may be deleted with its owner's widget, so the Window holds it by QPointer.
class DialogWidget : public QWidget {
  public:
    explicit DialogWidget(Window::Impl& impl) : impl_(impl) {}

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    Window::Impl& impl_;
};

struct Window::Impl {
    enum class State { NotShown, Open, Closed };

    Window& window;
    QPointer<DialogWidget> widget;
    Container::Area area;
    QSize clientSize;
    MainWindow* owner = nullptr;
    State state = State::NotShown;
    bool centred = false;
    QMargins assumedFrame; // the owner's frame, until the window manager has decorated ours
    Twips requestedOuterWidth = -1;

    explicit Impl(Window& w) : window(w), widget(new DialogWidget(*this)) { area.widget = widget; }

    QWidget* ownerWidget() const { return owner ? widgetOf(*owner) : nullptr; }

    // The whole frame centred on the owner's whole frame.
    QPoint centredFramePosition(const QMargins& frame) const {
        const QSize outer = widget->size().grownBy(frame);
        QRect around;
        if (QWidget* o = ownerWidget(); o && o->isVisible())
            around = o->frameGeometry();
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            around = screen->availableGeometry();
        return around.center() - QPoint(outer.width() / 2, outer.height() / 2) + QPoint(1, 1);
    }

    // True when this call closed it.
    bool closed() {
        if (state != State::Open)
            return false;
        state = State::Closed;
        if (owner)
            owner->removeOwned(window);
        if (window.onUnload)
            window.onUnload();
        return true;
    }
};

void DialogWidget::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!impl_.closed())
        return;
    // Tell whoever made the window only after the close has run to its end, so that it can be
    // discarded; the copy keeps the handler alive even if that discards the window at once.
    if (auto notify = impl_.window.onClosed) {
        QPointer<DialogWidget> self(this);
        runLater([self, notify] {
            if (self)
                notify();
        });
    }
}

bool DialogWidget::event(QEvent* event) {
    // The frame's size is known only once the window manager has decorated the window; centre the
    // whole frame then, if the owner's frame was not a good guess.
    if (!impl_.centred &&
        (event->type() == QEvent::Expose || event->type() == QEvent::WindowActivate)) {
        const QMargins frame = frameMarginsOf(*this);
        if (!frame.isNull()) {
            impl_.centred = true;
            if (frame != impl_.assumedFrame)
                move(impl_.centredFramePosition(frame));
        }
    }
    return QWidget::event(event);
}

Window::Window(std::string_view caption, Twips clientWidth, Twips clientHeight)
    : impl_(std::make_unique<Impl>(*this)) {
    impl_->widget->setWindowTitle(toQString(caption));
    impl_->clientSize = QSize(toPixels(clientWidth), toPixels(clientHeight));
    impl_->widget->setWindowFlags(DialogFlags);
    impl_->widget->setFixedSize(impl_->clientSize);
    new FixedFrame(*impl_->widget, FixedFrame::Taskbar::Skipped); // owned by the widget
}

Window::~Window() {
    if (impl_->owner && impl_->state == Impl::State::Open)
        impl_->owner->removeOwned(*this);
    delete impl_->widget.data();
}

std::string Window::caption() const {
    return impl_->widget->windowTitle().toStdString();
}

void Window::showModeless(MainWindow& owner) {
    QWidget* w = impl_->widget;
    if (!w)
        return;
    switch (impl_->state) {
    case Impl::State::Closed:
        return;
    case Impl::State::Open:
        // A minimised dialog comes back as well: raising alone would leave it an icon.
        if (WindowSystem::current().mayBeMinimised(*w)) {
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            WindowSystem::current().restoreMinimised(*w);
        }
        w->show();
        w->raise();
        w->activateWindow();
        expectActivation(*w);
        return;
    case Impl::State::NotShown:
        break;
    }
    impl_->owner = &owner;
    impl_->state = Impl::State::Open;
    // A dialog-flagged child stays in front of its owner and out of the taskbar.
    w->setParent(widgetOf(owner), DialogFlags);
    w->setFixedSize(impl_->clientSize);
    owner.addOwned(*this);
    if (onLoad)
        onLoad();
    if (impl_->state != Impl::State::Open || !impl_->widget)
        return; // Load closed it
    impl_->assumedFrame = frameMarginsOf(*widgetOf(owner));
    w->move(impl_->centredFramePosition(impl_->assumedFrame));
    w->show();
    w->activateWindow();
    expectActivation(*w);
}

void Window::close() {
    if (impl_->state == Impl::State::Open && impl_->widget)
        impl_->widget->close();
}

void Window::commitWithOwner() {
    if (isOpen() && onCommitData)
        onCommitData();
}

bool Window::isOpen() const {
    return impl_->state == Impl::State::Open;
}

bool Window::isClosed() const {
    return impl_->state == Impl::State::Closed;
}

Twips Window::outerWidth() const {
    const QWidget* w = impl_->widget;
    if (!w)
        return 0;
    const int pixels = w->frameGeometry().width();
    if (impl_->requestedOuterWidth >= 0 && toPixels(impl_->requestedOuterWidth) == pixels)
        return impl_->requestedOuterWidth;
    return Twips(pixels * TwipsPerPixel);
}

void Window::setOuterWidth(Twips width) {
    QWidget* w = impl_->widget;
    if (!w)
        return;
    const QMargins frame = frameMarginsOf(*w);
    const int client = std::max(1, toPixels(width) - frame.left() - frame.right());
    impl_->requestedOuterWidth = std::max(Twips(0), width);
    w->setFixedWidth(client);
    impl_->clientSize.setWidth(client);
}

Container::Area& Window::area() {
    return impl_->area;
}

void runLater(std::function<void()> work) {
    QTimer::singleShot(0, qApp, [work = std::move(work)] { work(); });
}

// Qt hands over any object, as its accessibility factory does: only the object's type tells a
// dialog's window.
void Window::announce(std::string_view text) {
    if (impl_->widget)
        tk::announce(*impl_->widget, toQString(text));
}

bool isDialogWindow(const QObject* object) {
    return dynamic_cast<const DialogWidget*>(object) != nullptr;
}

QWidget* widgetOf(Window& window) {
    return window.impl().widget;
}

} // namespace tk
