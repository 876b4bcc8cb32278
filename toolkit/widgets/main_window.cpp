// SPDX-License-Identifier: MIT
#include "toolkit/widgets/main_window.h"

#include "toolkit/pane/repaint_batch.h"
#include "toolkit/platform/picture_list.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/widgets/crisp_icon_engine.h"
#include "toolkit/widgets/latin_access_keys.h"
#include "toolkit/widgets/qt_menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tk {

namespace {

// The menu bar holds the keyboard's focus only while the keyboard walks it. Chosen from the bar by
// Enter, a command that opens a window (a message box, a dialog) takes the focus away before the
// bar can hand it back, and Qt then leaves the bar as the window's focus: back from that window
// the bar would hold the focus with nothing selected, deaf to the arrow keys. Leaving for another
// window, the bar hands the window's focus back to the control that had it before the bar took it.
class MenuBarFocus : public QObject {
  public:
    explicit MenuBarFocus(QMenuBar& bar) : QObject(&bar), bar_(bar) {
        bar.installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && now != &bar_ && now->window() == bar_.window())
                before_ = now;
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &bar_ && event->type() == QEvent::FocusOut && before_ &&
            !bar_.window()->isActiveWindow())
            // The window is not active: this sets the control it will give the focus to once it
            // is again, and sends no focus events now.
            before_->setFocus(static_cast<QFocusEvent*>(event)->reason());
        return false;
    }

  private:
    QMenuBar& bar_;
    QPointer<QWidget> before_;
};

// The document area paints in the workspace colour of the current palette.
class DocumentArea : public QMdiArea {
  public:
    DocumentArea() {
        viewport()->setMouseTracking(true);
        setContextMenuPolicy(Qt::PreventContextMenu);
        // A document area filters every event of the whole application, to switch between its
        // documents on Ctrl+Tab and to activate one as the application is. This one never holds
        // a document, so every event, each pointer move over the strip among them, would pay for
        // nothing.
        QCoreApplication::instance()->removeEventFilter(this);
        follow();
    }

  protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            follow();
        QMdiArea::changeEvent(event);
    }

  private:
    void follow() { setBackground(resolveColour(SysColour::AppWorkspace, palette())); }
};

// A toolbar of fixed height whose buttons get the room their pictures need. The style's margins
// leave a 24-pixel toolbar only 16 pixels for its buttons, and the style then shrinks each
// picture to fit inside the button's own frame.
class PictureToolbar : public QToolBar {
  public:
    explicit PictureToolbar(int height) {
        setFixedHeight(height);
        setIconSize(QSize(16, 16));
        fit();
    }

  protected:
    void changeEvent(QEvent* event) override {
        QToolBar::changeEvent(event);
        // A new style puts its own margins back.
        if (event->type() == QEvent::StyleChange)
            fit();
    }

  private:
    void fit() {
        QStyleOptionToolBar option;
        initStyleOption(&option);
        const int styleMargin = style()->pixelMetric(QStyle::PM_ToolBarItemMargin, &option, this) +
                                style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, &option, this);
        const int needed =
            iconSize().height() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const int margin = std::clamp((height() - needed) / 2, 0, styleMargin);
        layout()->setContentsMargins(margin, margin, margin, margin);
    }
};

// Gives the client area's layout a place for a widget that is the window's own child, not the
// client area's: Qt finds the widget under the pointer and maps the pointer into it on every move,
// walking the widgets between it and the window each time, so the strip sits one level nearer.
class WindowChildItem : public QWidgetItem {
  public:
    WindowChildItem(QWidget* widget, const QWidget& client)
        : QWidgetItem(widget), client_(client) {}
    void setGeometry(const QRect& rect) override {
        given_ = rect;
        placedEmpty_ = isEmpty();
        QWidgetItem::setGeometry(rect.translated(client_.pos()));
    }
    QRect geometry() const override { return QWidgetItem::geometry().translated(-client_.pos()); }
    // The same place in the client area after the client area has moved.
    void follow() { setGeometry(given_); }
    // Shown or hidden since the client area last laid out: Qt tells the widget's parent, the
    // window, and not the client area.
    bool stale() const { return isEmpty() != placedEmpty_; }

  private:
    const QWidget& client_;
    QRect given_;
    bool placedEmpty_ = false;
};

} // namespace

struct MainWindow::Impl : QMainWindow {
    explicit Impl(MainWindow& owner) : window(owner) {
        setContextMenuPolicy(Qt::PreventContextMenu);
        // QMainWindow tracks hover only to set the cursor over dock separators, and this window
        // has none: without it a pointer move is not delivered a second time, as a hover event.
        setAttribute(Qt::WA_Hover, false);
        client = new QWidget;
        layout = new QVBoxLayout(client);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        documents = new DocumentArea;
        layout->addWidget(documents, 1);
        documents->viewport()->installEventFilter(this);
        setCentralWidget(client);
        client->installEventFilter(this);
        menuBar()->setNativeMenuBar(false);
        answerLatinAccessKeys(*menuBar());
        answerLatinAltKeys();
        new MenuBarFocus(*menuBar()); // owned by the bar
    }

    MainWindow& window;
    QWidget* client = nullptr; // the central widget
    QVBoxLayout* layout = nullptr;
    WindowChildItem* paneItem = nullptr; // owned by the layout
    DocumentArea* documents = nullptr;
    QToolBar* toolbar = nullptr;
    std::vector<OwnedWindow*> owned;
    QSize clientSize;
    bool loaded = false;
    bool unloaded = false;
    bool centred = false;
    bool closing = false;
    bool forSession = false;
    bool unsaved = false; // see closeUnsaved

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The client area moving without a new size lays nothing out; the pane goes with it.
        if (watched == client && event->type() == QEvent::Move && paneItem)
            paneItem->follow();
        if (watched == documents->viewport() && event->type() == QEvent::MouseMove &&
            window.onMouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            MouseEvent e;
            e.shift = shiftCode(int(move->modifiers()));
            e.x = Twips(move->position().x() * TwipsPerPixel);
            e.y = Twips(move->position().y() * TwipsPerPixel);
            RepaintBatch batch(window.pane_.get());
            window.onMouseMove(e);
        }
        return QMainWindow::eventFilter(watched, event);
    }

    void layOutClient() {
        layout->invalidate();
        layout->activate();
    }

    QMargins frameMargins() const {
        const QRect inner = geometry(), outer = frameGeometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }

    QRect centredGeometry() const {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const QSize inner(clientSize.width(), clientSize.height() + menuBar()->sizeHint().height());
        const QMargins frame = frameMargins();
        const QSize outer = inner.grownBy(frame);
        const QPoint topLeft(available.x() + (available.width() - outer.width()) / 2,
                             available.y() + (available.height() - outer.height()) / 2);
        return QRect(topLeft + QPoint(frame.left(), frame.top()), inner);
    }

    bool event(QEvent* event) override {
        // The window's own layout has just run; the client area's follows if the pane has been
        // shown or hidden.
        if (event->type() == QEvent::LayoutRequest && paneItem && paneItem->stale())
            layOutClient();
        // The frame's size is known only once the window manager has decorated the window; centre
        // the whole frame then, not just the client area.
        if (!centred &&
            (event->type() == QEvent::WindowActivate || event->type() == QEvent::Expose) &&
            !frameMargins().isNull()) {
            centred = true;
            const QRect target = centredGeometry();
            if (target.topLeft() != geometry().topLeft())
                move(target.topLeft() - QPoint(frameMargins().left(), frameMargins().top()));
        }
        return QMainWindow::event(event);
    }

    void closeEvent(QCloseEvent* event) override {
        const QScopedValueRollback inClose(closing, true);
        // Owned windows go first, so that what they save on closing is not lost.
        const auto windows = owned;
        for (OwnedWindow* w : windows)
            w->closeWithOwner();
        owned.clear();
        if (!unloaded) {
            unloaded = true;
            if (window.onUnload)
                window.onUnload();
        }
        event->accept();
    }
};

MainWindow::MainWindow(std::string_view caption, Twips clientWidth, Twips clientHeight)
    : impl_(std::make_unique<Impl>(*this)) {
    impl_->setWindowTitle(toQString(caption));
    impl_->clientSize = QSize(toPixels(clientWidth), toPixels(clientHeight));
}

MainWindow::~MainWindow() = default;

std::string MainWindow::caption() const {
    return impl_->windowTitle().toStdString();
}

Menu& MainWindow::addMenu(std::string name, std::string_view caption) {
    menus_.push_back(std::make_unique<Menu>(std::move(name), caption));
    impl_->menuBar()->addMenu(qmenuOf(*menus_.back()));
    return *menus_.back();
}

MenuItem& MainWindow::addCommand(std::string name, std::string_view caption) {
    auto item = std::make_unique<MenuItem>(std::move(name), caption);
    item->impl().owned = std::make_unique<QAction>();
    item->impl().bind(*item, item->impl().owned.get());
    impl_->menuBar()->addAction(item->impl().action);
    commands_.push_back(std::move(item));
    return *commands_.back();
}

Menu& MainWindow::addHiddenMenu(std::string name, std::string_view caption) {
    menus_.push_back(std::make_unique<Menu>(std::move(name), caption));
    menus_.back()->setVisible(false);
    return *menus_.back();
}

PicturePane& MainWindow::addTopPane(Twips height) {
    pane_ = std::make_unique<PicturePane>(height);
    QWidget* widget = widgetOf(*pane_);
    widget->setParent(impl_.get());
    // Above the client area, which lies under it and paints nothing there.
    widget->raise();
    impl_->paneItem = new WindowChildItem(widget, *impl_->client);
    impl_->layout->insertItem(0, impl_->paneItem);
    // The layout must not keep the pane's place once the pane has gone.
    QObject::connect(widget, &QObject::destroyed, impl_->client, [impl = impl_.get()] {
        impl->layout->removeItem(impl->paneItem);
        delete impl->paneItem;
        impl->paneItem = nullptr;
    });
    return *pane_;
}

void MainWindow::addBottomToolbar(Twips height, const std::vector<ToolbarButton>& buttons) {
    auto* toolbar = new PictureToolbar(toPixels(height));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolbarButton& entry : buttons) {
        if (entry.picture == 0) {
            toolbar->addSeparator();
            continue;
        }
        QAction* button =
            toolbar->addAction(crispIcon(loadPicture(Picture{entry.picture})), QString());
        button->setToolTip(QString());
        // The name goes on the button, not the action, whose text would become a tooltip.
        if (QWidget* widget = toolbar->widgetForAction(button))
            widget->setAccessibleName(toQString(entry.accessibleName));
    }
    impl_->layout->addWidget(toolbar);
    impl_->toolbar = toolbar;
}

void MainWindow::show() {
    if (!impl_->loaded) {
        impl_->loaded = true;
        if (onLoad)
            onLoad();
    }
    impl_->setGeometry(impl_->centredGeometry());
    impl_->show();
}

void MainWindow::close() {
    impl_->close();
}

void MainWindow::closeForSession() {
    impl_->forSession = true;
    impl_->close();
}

bool MainWindow::isClosing() const {
    return impl_->closing;
}

bool MainWindow::closingByUser() const {
    return !impl_->forSession && !qApp->isSavingSession();
}

void MainWindow::closeUnsaved() {
    impl_->unsaved = true;
}

bool MainWindow::closedUnsaved() const {
    return impl_->unsaved;
}

void MainWindow::commitData() {
    if (impl_->unloaded)
        return;
    const auto windows = impl_->owned;
    for (OwnedWindow* w : windows)
        w->commitWithOwner();
    if (onCommitData)
        onCommitData();
}

bool MainWindow::isOpen() const {
    return impl_->isVisible();
}

void MainWindow::addOwned(OwnedWindow& window) {
    if (std::find(impl_->owned.begin(), impl_->owned.end(), &window) == impl_->owned.end())
        impl_->owned.push_back(&window);
}

void MainWindow::removeOwned(OwnedWindow& window) {
    std::erase(impl_->owned, &window);
}

QWidget* widgetOf(MainWindow& window) {
    return &window.impl();
}

QWidget* documentAreaOf(MainWindow& window) {
    return window.impl().documents->viewport();
}

QWidget* bottomToolbarOf(MainWindow& window) {
    return window.impl().toolbar;
}

} // namespace tk
