// SPDX-License-Identifier: MIT
#include "toolkit/widgets/announcement.h"

#include <QAccessible>
#include <QWidget>

namespace tk {

namespace {

// Takes no room and draws nothing: it is there for assistive technology alone, which meets it as
// a notification that shows each time it has something to say.
class AnnouncementWidget : public QWidget {
  public:
    explicit AnnouncementWidget(QWidget& window) {
        // Given its window only now that it is an announcement: Qt 6.11 describes a widget to
        // assistive technology as soon as it has a parent, and a description made inside QWidget's
        // constructor, of a plain widget, would stay, as this class has no meta-object of its own
        // to tell it apart by.
        setParent(&window);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        show();
    }
};

} // namespace

void announce(QWidget& inWindow, const QString& text) {
    QWidget* window = inWindow.window();
    AnnouncementWidget* said = nullptr;
    for (QObject* child : window->children())
        if (auto* found = dynamic_cast<AnnouncementWidget*>(child))
            said = found;
    if (!said)
        said = new AnnouncementWidget(*window);
    said->setAccessibleName(text);
    QAccessibleEvent shown(said, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

bool isAnnouncement(const QObject* object) {
    return dynamic_cast<const AnnouncementWidget*>(object) != nullptr;
}

} // namespace tk
